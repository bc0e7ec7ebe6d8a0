# bench_CptGraphCore: the graph maker's chart build of 100 items x 20
# series on a bar template, against a converter load and save of the same
# draw file.
if(TARGET CptGraphCore)
  add_executable(bench_CptGraphCore ${CMAKE_CURRENT_LIST_DIR}/CptGraphCoreBench.cpp)
  target_include_directories(bench_CptGraphCore PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptGraphCore PRIVATE CptGraphCore CptBoardEng64 benchmark::benchmark)
endif()
