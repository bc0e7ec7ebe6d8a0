# bench_VyrSystemW64FileOutput: the writing pass of a file output into
# Targa and PNG stills through the software renderer.
if(TARGET VyrSystemW64)
  add_executable(bench_VyrSystemW64FileOutput ${CMAKE_CURRENT_LIST_DIR}/FileOutputBench.cpp)
  target_include_directories(bench_VyrSystemW64FileOutput PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_VyrSystemW64FileOutput PRIVATE VyrSystemW64 benchmark::benchmark)
endif()
