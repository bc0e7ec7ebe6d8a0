# bench_CptWebConv2: the command server's log hook, ten logging threads at
# once against the cost of formatting the same line alone; its channels
# over loopback, one and ten at once, against the same commands called in
# process; one and ten channels saving captions to addresses at once, with
# the processor time a save costs; one save's handler alone, its processor
# time and page faults.
if(TARGET CptWebConv2Core)
  add_executable(bench_CptWebConv2 ${CMAKE_CURRENT_LIST_DIR}/CptWebConv2Bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CptWebConv2ChannelsBench.cpp)
  target_link_libraries(bench_CptWebConv2 PRIVATE CptWebConv2Core benchmark::benchmark)
endif()
