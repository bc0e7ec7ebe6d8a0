# bench_VyrSystemW64SoftShdConvert: the SHD output's conversion of 4K frames
# into the board's 4:2:2:4 words, beside the per-pixel reference.
if(TARGET VyrSystemW64)
  add_executable(bench_VyrSystemW64SoftShdConvert ${CMAKE_CURRENT_LIST_DIR}/SoftShdConvertBench.cpp)
  target_include_directories(bench_VyrSystemW64SoftShdConvert PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_VyrSystemW64SoftShdConvert PRIVATE VyrSystemW64 benchmark::benchmark)
endif()
