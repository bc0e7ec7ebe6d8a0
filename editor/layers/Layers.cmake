# The layer control pane with its layer and object list; the object move
# list with its file and the arrow-key move amounts; the layer step grid
# with its edits and the conversions between steps and the grid.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlPane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerObjectListCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerStepCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerStepCtrlDisplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerStepDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MoveCountSettingDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MoveListDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MoveListFile.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/EffectPatternTableTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlPaneTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerStepCtrlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerStepConvertTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerStepDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/MoveListDialogTest.cpp)
