# The group object in bench_CptBoardEng64: compositing 50 rendered members
# (texts and figures) at 1080p, with and without clipping mask and
# hollow-out.
if(TARGET bench_CptBoardEng64)
  target_sources(bench_CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CptDrawGroupBench.cpp)
endif()
