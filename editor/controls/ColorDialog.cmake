# The colour dialog and its colour table control.
target_sources(CptBoardControls PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/ColorTableStatic.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CptDrawColorDialog.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/CptDrawColorDialogTest.cpp)
