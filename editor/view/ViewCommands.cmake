# The canvas view's commands: tools, objects added at once, clipboard, zoom,
# display aids, roll length, text boxes, cross window, printing and the
# command log.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawViewCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawViewPrint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawViewDrop.cpp)
target_link_libraries(CptBoardEditor PRIVATE Qt6::PrintSupport)
target_link_libraries(editor_tests PRIVATE Qt6::PrintSupport)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawViewCommandsTest.cpp)
