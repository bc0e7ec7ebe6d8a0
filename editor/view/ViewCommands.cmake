# The canvas view's commands: tools, objects added at once, clipboard, zoom,
# display aids, roll length and the text boxes.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawViewCommands.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawViewCommandsTest.cpp)
