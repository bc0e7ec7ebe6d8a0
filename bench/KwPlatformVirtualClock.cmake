# Real time a step of the tests' virtual clock costs: a sleeper alone, and a
# waiter that every step's nudge leaves waiting (the playout soak's frame
# waits).
if(TARGET KwPlatform)
  add_executable(bench_KwPlatformVirtualClock ${CMAKE_CURRENT_LIST_DIR}/KwPlatformVirtualClockBench.cpp)
  target_link_libraries(bench_KwPlatformVirtualClock PRIVATE KwPlatform benchmark::benchmark Threads::Threads)
endif()
