# The save of a one-layer caption into a scene store, by canvas size, in
# bench_CptBoardEng64.
if(TARGET bench_CptBoardEng64)
  target_sources(bench_CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/QvsFileSaveBench.cpp)
endif()
