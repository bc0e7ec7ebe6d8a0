# bench_CptBoardEditor: the picture of one paint of the caption canvas
# (display picture at 1080p, 4K and 8K with and without the work area, the
# display filters and three zooms) and the two canvas builders.
if(TARGET CptBoardEditor)
  add_executable(bench_CptBoardEditor ${CMAKE_CURRENT_LIST_DIR}/CptDrawDocDisplayBench.cpp)
  target_include_directories(bench_CptBoardEditor PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditor PRIVATE CptBoardEditor benchmark::benchmark)
endif()
