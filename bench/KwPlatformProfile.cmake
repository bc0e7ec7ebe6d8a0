# A profile file read once and every value of it looked up: the cost per
# file must grow with its size, not with its size times its values.
if(TARGET KwPlatform)
  add_executable(bench_KwPlatformProfile ${CMAKE_CURRENT_LIST_DIR}/KwPlatformProfileBench.cpp)
  target_link_libraries(bench_KwPlatformProfile PRIVATE KwPlatform benchmark::benchmark)
endif()
