# The scene store's picture filters on an 8K picture and the picture set of
# a one-layer HD caption, in bench_CptBoardEng64.
if(TARGET bench_CptBoardEng64)
  target_sources(bench_CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/QvsFileImageBench.cpp)
endif()
