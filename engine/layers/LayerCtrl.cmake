# The document controller: layers, steps, selection getters, the object
# factory and titles, and the document-wide upkeep.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlTitles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlUpkeep.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlTest.cpp
)
