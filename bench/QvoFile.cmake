# The draw file in bench_CptBoardEng64: the shipped sample caption loaded
# and composed to a 1920 x 1080 frame, and a large generated document saved
# and loaded in memory.
if(TARGET bench_CptBoardEng64)
  target_sources(bench_CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/QvoFileBench.cpp)
  target_compile_definitions(bench_CptBoardEng64 PRIVATE KW_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
endif()
