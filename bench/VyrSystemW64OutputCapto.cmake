# bench_VyrSystemW64OutputCapto: a caption's picture converted to the
# output format, beside one plain resampling to the output size.
if(TARGET VyrSystemW64)
  add_executable(bench_VyrSystemW64OutputCapto ${CMAKE_CURRENT_LIST_DIR}/OutputCaptoBench.cpp)
  target_include_directories(bench_VyrSystemW64OutputCapto PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_VyrSystemW64OutputCapto PRIVATE VyrSystemW64 benchmark::benchmark)
endif()
