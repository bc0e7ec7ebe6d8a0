# The common dialogs: dialogs from templates, the message box, the file
# dialog with its preview, the path functions and the shared editor
# functions.
target_sources(CptBoardControls PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/KwTemplateDialog.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CptDrawMsgBox.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CptDrawFilePaths.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CptDrawFileDialog.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/EditorShared.cpp)
# The preview picture is the system library's image control.
target_link_libraries(CptBoardControls PUBLIC VyrSystemW64Ui)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/EditorSharedTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/CptDrawMsgBoxTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/CptDrawFileDialogTest.cpp)
# The input boxes, the progress count dialog and the font dialog.
target_sources(CptBoardControls PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/InputBoxes.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CountStatusDialog.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CptDrawFontDialog.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/EngineFontList.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/DialogTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/InputBoxesTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/CountStatusDialogTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/CptDrawFontDialogTest.cpp)
