# bench_MxfWriter: the MXF writer's WriteFrame and Close for a 300-frame
# movie with sound, against a plain sequential write of as many bytes.
if(TARGET VyrSystemW64)
  add_executable(bench_MxfWriter ${CMAKE_CURRENT_LIST_DIR}/MxfWriterBench.cpp)
  target_include_directories(bench_MxfWriter PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_MxfWriter PRIVATE VyrSystemW64 benchmark::benchmark)
endif()
