# The frame's keyboard: the command name table, the key file and the
# accelerator tables, the command log, the shortcut list and its export.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/frame/CommandNameTable.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/CommandNameTableTest.cpp)
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/frame/KeyAccelerators.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frame/ShortcutText.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frame/ShortcutAboutDialog.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/KeyAcceleratorsTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/ShortcutTextTest.cpp)
target_sources(CptBoardEditor PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/frame/FrameKeyboard.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frame/MainFrameKeyboard.cpp)
target_sources(editor_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/FrameKeyboardTest.cpp)
find_package(Qt6 COMPONENTS Test)
if(Qt6Test_FOUND)
  target_sources(editor_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/MainFrameKeyboardTest.cpp)
  target_link_libraries(editor_tests PRIVATE Qt6::Test)
endif()
