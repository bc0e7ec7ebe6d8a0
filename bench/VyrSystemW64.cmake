# bench_VyrSystemW64: AddGlobalLog throughput, buffered only and with a
# flush every 100 lines, for daily files and for the ring file.
if(TARGET VyrSystemW64)
  add_executable(bench_VyrSystemW64 ${CMAKE_CURRENT_LIST_DIR}/VyrLogBench.cpp)
  target_include_directories(bench_VyrSystemW64 PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_VyrSystemW64 PRIVATE VyrSystemW64 benchmark::benchmark)
endif()
