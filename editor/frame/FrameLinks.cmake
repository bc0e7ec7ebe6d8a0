# The frame's links to other programs (messages, tag maintenance), the
# window layouts with their restart, and files dropped on the frame.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FrameLinkRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrameLinks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrameLayouts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrameDrop.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/FrameLinksTest.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/../tests/FrameLinksTest.cpp PROPERTIES
  COMPILE_DEFINITIONS KW_DOC_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
# Another program that posts a message to the frame, for the tests.
add_executable(editor_message_peer ${CMAKE_CURRENT_LIST_DIR}/../tests/MessagePeer.cpp)
target_link_libraries(editor_message_peer PRIVATE KwPlatform)
add_dependencies(editor_tests editor_message_peer)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/../tests/FrameLinksTest.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS KW_MESSAGE_PEER_PATH="$<TARGET_FILE:editor_message_peer>")
