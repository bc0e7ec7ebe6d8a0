# bench_board_soak: the real-time virtual board through the board facade
# on two cores, per channel tick, mixer time and repeats (profiles 4k and
# hd). Runs by hand (scripts/bench board-soak [seconds]) or under the soak
# label, never in the default test run.
if(TARGET KwXMio64)
  add_executable(bench_board_soak ${CMAKE_CURRENT_LIST_DIR}/BoardSoakBench.cpp)
  target_include_directories(bench_board_soak PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_board_soak PRIVATE KwXMio64 KwVirtualBoard KWDrawW64 KwPlatform)
  add_test(NAME soak.board COMMAND bench_board_soak 600 4k)
  set_tests_properties(soak.board PROPERTIES LABELS soak TIMEOUT 1300)
endif()
