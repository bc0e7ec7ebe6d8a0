# bench_CptOutput: the output program's worker exporting a layered caption
# of 121 frames through the engine on the file device into HQ movies, HD
# 1080i and 4K.
if(TARGET CptOutputCore AND TARGET gvcodec2)
  add_executable(bench_CptOutput ${CMAKE_CURRENT_LIST_DIR}/CptOutputBench.cpp)
  target_include_directories(bench_CptOutput PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptOutput PRIVATE CptOutputCore benchmark::benchmark)
  # The HQ movies are written through the codec library beside the program.
  add_dependencies(bench_CptOutput gvcodec2)
endif()
