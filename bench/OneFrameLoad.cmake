# bench_OneFrameLoad: a 20-object caption loaded and rendered at 1080p by a
# fresh program each sample (bench_one_frame_child, beside it), as a
# program sees it, page faults counted.
if(TARGET CptBoardEng64)
  add_executable(bench_one_frame_child ${CMAKE_CURRENT_LIST_DIR}/OneFrameChild.cpp)
  target_include_directories(bench_one_frame_child PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(bench_one_frame_child PRIVATE KW_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  target_link_libraries(bench_one_frame_child PRIVATE CptBoardEng64)
  add_executable(bench_OneFrameLoad ${CMAKE_CURRENT_LIST_DIR}/OneFrameLoadBench.cpp)
  target_include_directories(bench_OneFrameLoad PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(bench_OneFrameLoad PRIVATE KW_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  target_link_libraries(bench_OneFrameLoad PRIVATE CptBoardEng64 benchmark::benchmark)
  add_dependencies(bench_OneFrameLoad bench_one_frame_child)
endif()
