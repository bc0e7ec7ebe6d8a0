# bench_CptBoardEditor: the caption document's undo snapshots (one snapshot
# of captions of 10, 100 and 1000 objects) and the image-cache sweep over
# five open documents with 50 snapshots each.
# bench_CptBoardEditorDisplay: the picture of one paint of the caption canvas
# (display picture at 1080p, 4K and 8K with and without the work area, the
# display filters and three zooms) and the two canvas builders.
if(TARGET CptBoardEditor)
  add_executable(bench_CptBoardEditor ${CMAKE_CURRENT_LIST_DIR}/CptBoardEditorBench.cpp)
  target_include_directories(bench_CptBoardEditor PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditor PRIVATE CptBoardEditor benchmark::benchmark)
  target_compile_definitions(bench_CptBoardEditor PRIVATE KW_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  add_executable(bench_CptBoardEditorDisplay ${CMAKE_CURRENT_LIST_DIR}/CptDrawDocDisplayBench.cpp)
  target_include_directories(bench_CptBoardEditorDisplay PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditorDisplay PRIVATE CptBoardEditor benchmark::benchmark)
endif()
