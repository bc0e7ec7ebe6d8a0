# The proofreading bridge to the outside proofreading program and its
# result dialog.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ProofBridge.cpp)
target_link_libraries(CptBoardEditor PRIVATE PkgConfig::DSR_XERCES)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ProofBridgeTest.cpp)
kw_file_definitions(KW_FAKE_TOOL_PATH="$<TARGET_FILE:editor_fake_tool>"
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ProofBridgeTest.cpp)
