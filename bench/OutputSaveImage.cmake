# bench_OutputSaveImage: JPEG 2000 MXF writing of HD caption frames at
# automatic quality through five encoder slots against one.
if(TARGET VyrSystemW64)
  add_executable(bench_OutputSaveImage ${CMAKE_CURRENT_LIST_DIR}/OutputSaveImageBench.cpp)
  target_include_directories(bench_OutputSaveImage PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_OutputSaveImage PRIVATE VyrSystemW64 benchmark::benchmark)
endif()
