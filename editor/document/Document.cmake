# The caption document: its core with new and open, the undo snapshots and
# the save pipeline.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDoc.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDocUndo.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDocSave.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDocStore.cpp)
target_sources(editor_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/CptDrawDocTest.cpp)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/tests/CptDrawDocTest.cpp PROPERTIES
  COMPILE_DEFINITIONS KW_DOC_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
