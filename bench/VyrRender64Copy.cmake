# bench_VyrRender64Copy: the render library's caption copy in a folder of
# many captions, where each of its 1,033 names is found in one listing.
if(TARGET VyrRender64Core)
  add_executable(bench_VyrRender64Copy ${CMAKE_CURRENT_LIST_DIR}/VyrRender64CopyBench.cpp)
  target_include_directories(bench_VyrRender64Copy PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_VyrRender64Copy PRIVATE VyrRender64Core benchmark::benchmark)
endif()
