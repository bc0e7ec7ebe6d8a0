# What the host feeds and answers: modifier key state, and the operator's
# answers to message boxes.
target_sources(KwPlatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KeyState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageBox.cpp
)
target_sources(platform_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/MessageBoxTest.cpp
)
