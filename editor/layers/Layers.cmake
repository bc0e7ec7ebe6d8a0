# The layer control pane with its layer and object list.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlPane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerObjectListCtrl.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlPaneTest.cpp)
