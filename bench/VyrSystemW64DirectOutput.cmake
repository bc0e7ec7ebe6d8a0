# bench_VyrSystemW64DirectOutput: the round trip of a command handed to the
# direct output control's output thread, beside a plain condition-variable
# ping-pong between two threads.
if(TARGET VyrSystemW64)
  add_executable(bench_VyrSystemW64DirectOutput ${CMAKE_CURRENT_LIST_DIR}/DirectOutputBench.cpp)
  target_include_directories(bench_VyrSystemW64DirectOutput PRIVATE ${PROJECT_SOURCE_DIR})
  # The recording renderer (optimised, as the benchmark needs it) reports
  # protocol faults through the test library.
  target_link_libraries(bench_VyrSystemW64DirectOutput PRIVATE VyrSystemW64 Lumora3DCommon system_fake_render2
                        benchmark::benchmark GTest::gtest)
endif()
