# Whole caption text blocks in bench_CptBoardEng64: drawing at 1080p and
# 2160p, and the latency of one typed character.
if(TARGET bench_CptBoardEng64)
  target_sources(bench_CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CptBoardEng64TextBlock.cpp)
endif()
