# The controller's attribute updates on the selection, grouping and
# re-creation, per-kind parameter changes and palettes.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlUpdate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlUpdateGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlParam.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlPalette.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlUpdateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlParamTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlPaletteTest.cpp
)
