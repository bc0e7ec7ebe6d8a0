# bench_KwVirtualBoard: the virtual board's 4:2:2:4 surface copies at UHD
# beside a memcpy of the same size, a pool's get and drop of a UHD surface,
# and the real-time clock's lateness at 59.94 units a second.
if(TARGET KwVirtualBoard)
  add_executable(bench_KwVirtualBoard ${CMAKE_CURRENT_LIST_DIR}/KwVirtualBoardBench.cpp)
  target_include_directories(bench_KwVirtualBoard PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_KwVirtualBoard PRIVATE KwVirtualBoard KWDrawW64 benchmark::benchmark)
endif()
