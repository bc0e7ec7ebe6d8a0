# The preview output: the preview commands, the effect preview and the link
# to the preview-monitor program.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MainFramePreview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MonitorLink.cpp)
# The stand-in for the monitor program, linked into a test's program folder
# as "CptMonitor".
add_executable(editor_fake_monitor ${CMAKE_CURRENT_LIST_DIR}/../tests/FakeMonitor.cpp)
target_include_directories(editor_fake_monitor PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(editor_fake_monitor PRIVATE KwPlatform Threads::Threads)
add_dependencies(editor_tests editor_fake_monitor)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PreviewOutputTest.cpp)
