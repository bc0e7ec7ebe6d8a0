# bench_QvsScSelect: the grid list filled and sorted, each beside the same
# work done on plain vectors in the same run.
if(TARGET QvsScSelect AND TARGET benchmark::benchmark)
  add_executable(bench_QvsScSelect ${CMAKE_CURRENT_LIST_DIR}/QvsScSelectBench.cpp)
  target_link_libraries(bench_QvsScSelect PRIVATE QvsScSelect benchmark::benchmark)
endif()
