# Drops from the object tree, alignment of the selection, the operations on
# every logo, and the searches over all layers.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlAlign.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlDrop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlLogo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlSearch.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlAlignTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlDropTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlLogoTest.cpp
)
