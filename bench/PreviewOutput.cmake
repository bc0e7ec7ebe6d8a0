# bench_PreviewOutput: the preview picture of one composite brought to the
# monitor's size and copied into the frame memory (720 x 486 to 8K sources).
if(TARGET CptBoardEditor AND TARGET benchmark::benchmark)
  add_executable(bench_PreviewOutput ${CMAKE_CURRENT_LIST_DIR}/PreviewOutputBench.cpp)
  target_include_directories(bench_PreviewOutput PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_PreviewOutput PRIVATE CptBoardEditor benchmark::benchmark)
endif()
