target_sources(QvsScSelect PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/QvsWaitCursor.cpp)
target_sources(programme_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsWaitCursorTest.cpp)
