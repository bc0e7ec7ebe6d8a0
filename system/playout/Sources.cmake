target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwVideo.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoTest.cpp
)
