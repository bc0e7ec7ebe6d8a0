# bench_VyrSystemW64PlumoTimerCtrl: one redraw pass of a caption's ten
# output timers, unchanged and with every picture made again.
if(TARGET VyrSystemW64)
  add_executable(bench_VyrSystemW64PlumoTimerCtrl ${CMAKE_CURRENT_LIST_DIR}/PlumoTimerCtrlBench.cpp)
  target_include_directories(bench_VyrSystemW64PlumoTimerCtrl PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_VyrSystemW64PlumoTimerCtrl PRIVATE VyrSystemW64 KWDrawW64 benchmark::benchmark)
endif()
