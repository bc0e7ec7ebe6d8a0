# The text object in bench_CptBoardEng64: the latency of one typed
# character (the edit and the object's rendering) at 1080p and 2160p and at
# draft modes 1 and 4.
if(TARGET bench_CptBoardEng64)
  target_sources(bench_CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CptDrawTextBench.cpp)
endif()
