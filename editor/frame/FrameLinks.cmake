# The frame's links to other programs (messages, tag maintenance), the
# window layouts with their restart, and files dropped on the frame.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MainFrameLinks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrameLayouts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrameDrop.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/FrameLinksTest.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/../tests/FrameLinksTest.cpp PROPERTIES
  COMPILE_DEFINITIONS KW_DOC_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
