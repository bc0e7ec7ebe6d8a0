# The engine's global start-up in bench_CptBoardEng64.
if(TARGET bench_CptBoardEng64)
  target_sources(bench_CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CptDrawCommandGlobalBench.cpp)
endif()
