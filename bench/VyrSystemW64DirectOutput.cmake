# bench_VyrSystemW64DirectOutput: the round trip of a command handed to the
# direct output control's output thread, beside a plain condition-variable
# ping-pong between two threads.
if(TARGET VyrSystemW64)
  add_executable(bench_VyrSystemW64DirectOutput ${CMAKE_CURRENT_LIST_DIR}/DirectOutputBench.cpp
                 ${PROJECT_SOURCE_DIR}/system/tests/FakeLumora3DRender2.cpp)
  target_include_directories(bench_VyrSystemW64DirectOutput PRIVATE ${PROJECT_SOURCE_DIR})
  # The recording renderer reports protocol faults through the test library.
  target_link_libraries(bench_VyrSystemW64DirectOutput PRIVATE VyrSystemW64 Lumora3DCommon benchmark::benchmark GTest::gtest)
endif()
