# bench_GVHQMovies: the HQ movie writer's container throughput (a codec of
# known tiny frames), the codec library's per-frame encoder set-up, and
# sequential reading of an HD movie through the real codec.
if(TARGET VyrSystemW64 AND TARGET gvcodec2)
  add_executable(bench_GVHQMovies ${CMAKE_CURRENT_LIST_DIR}/GVHQMoviesBench.cpp)
  target_include_directories(bench_GVHQMovies PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_GVHQMovies PRIVATE VyrSystemW64 gvcodec2 benchmark::benchmark)
endif()
