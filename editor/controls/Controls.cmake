# CptBoardControls: the skinned control kit shared by the editor and the 3D
# add-on dialogs.
kw_shared_library(CptBoardControls)
target_sources(CptBoardControls PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/LayoutUnits.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/PngResource.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/DrawingManager2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CptDrawHoverButton.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CptDrawButton.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CptDrawFlatButton.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CptDrawScrollBar.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CptDrawSliderCtl.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CptDrawSpinButtonCtrl.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CptDrawTabCtrl.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CptDrawStatic.cpp)
target_link_libraries(CptBoardControls PUBLIC KwPlatformQt KWDrawW64 Qt6::Widgets)
# Edits, combo boxes, lists, the font tree, the brush preview and the pane
# menu bar.
target_sources(CptBoardControls PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CptDrawEdit.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CptDrawComboBox.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CptDrawListBox.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CptDrawHeaderCtrl.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/CptDrawListCtrl.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/KwFontTree.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/BrushPreviewStatic.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/DCDibPainter.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/PaneMenuBar.cpp)
target_link_libraries(CptBoardControls PUBLIC CptBoardEng64)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/CptDrawEditTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/CptDrawListsTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/KwFontTreeTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/BrushPreviewTest.cpp)

target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/KitTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/DrawingManager2Test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/PngResourceTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/CptDrawButtonTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/CptDrawControlsTest.cpp)
target_link_libraries(editor_tests PRIVATE CptBoardControls Qt6::Widgets)
