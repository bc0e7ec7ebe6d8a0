# The engine's font lists in bench_CptBoardEng64: loading the installed
# families, sorting 2000 names and the lists of 2000 families.
if(TARGET bench_CptBoardEng64)
  target_sources(bench_CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CptDrawFontsBench.cpp)
endif()
