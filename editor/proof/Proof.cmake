# The proofreading bridge to the outside proofreading program and its
# result dialog.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ProofBridge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProofDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../document/CptDrawDocProof.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../frame/MainFrameProof.cpp)
target_link_libraries(CptBoardEditor PRIVATE PkgConfig::DSR_XERCES)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ProofBridgeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ProofDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/MainFrameProofTest.cpp)
