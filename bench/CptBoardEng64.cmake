# bench_CptBoardEng64: the drawing engine's per-frame primitives (edges,
# bevel and blur at HD, the NTSC limiter and the 4:2:2 simulation at UHD;
# caption characters with edge and shadow at the highest sampling factor;
# the image cache taking files in and its embedded pack saved and loaded).
if(TARGET CptBoardEng64)
  add_executable(bench_CptBoardEng64 ${CMAKE_CURRENT_LIST_DIR}/CptBoardEng64Bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CptBoardEng64CharBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CptBoardEng64CashBench.cpp)
  target_include_directories(bench_CptBoardEng64 PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEng64 PRIVATE CptBoardEng64 benchmark::benchmark)
endif()
