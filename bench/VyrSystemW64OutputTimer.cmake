# bench_VyrSystemW64OutputTimer: one pass of the output timers' worker.
if(TARGET VyrSystemW64)
  add_executable(bench_VyrSystemW64OutputTimer ${CMAKE_CURRENT_LIST_DIR}/OutputTimerBench.cpp)
  target_include_directories(bench_VyrSystemW64OutputTimer PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_VyrSystemW64OutputTimer PRIVATE VyrSystemW64 benchmark::benchmark)
endif()
