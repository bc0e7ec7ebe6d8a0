# bench_QtMovieFile: caption frames written as "rle " movies through the
# system library's movie host bridge and the real host.
if(TARGET VyrSystemW64 AND TARGET OvrinQtHost)
  add_executable(bench_QtMovieFile ${CMAKE_CURRENT_LIST_DIR}/QtMovieFileBench.cpp)
  target_include_directories(bench_QtMovieFile PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_QtMovieFile PRIVATE VyrSystemW64 benchmark::benchmark)
  add_dependencies(bench_QtMovieFile OvrinQtHost)
endif()
