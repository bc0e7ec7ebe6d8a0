# The view composite of a five-layer document in bench_CptBoardEng64: cold,
# warm and after one change at HD and UHD, and the resident peak of an 8K
# document composed with the margin.
if(TARGET bench_CptBoardEng64)
  target_sources(bench_CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlCompositeBench.cpp)
endif()
