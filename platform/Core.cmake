target_sources(KwPlatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CString.cpp
)
target_sources(platform_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/CStringTest.cpp
)
