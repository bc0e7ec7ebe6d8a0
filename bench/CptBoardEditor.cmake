# bench_CptBoardEditor: the caption document's undo snapshots (one snapshot
# of captions of 10, 100 and 1000 objects) and the image-cache sweep over
# five open documents with 50 snapshots each.
if(TARGET CptBoardEditor)
  add_executable(bench_CptBoardEditor ${CMAKE_CURRENT_LIST_DIR}/CptBoardEditorBench.cpp)
  target_include_directories(bench_CptBoardEditor PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditor PRIVATE CptBoardEditor benchmark::benchmark)
  target_compile_definitions(bench_CptBoardEditor PRIVATE KW_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
endif()
