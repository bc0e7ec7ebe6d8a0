# bench_MakeAviCtrl: CMakeAviCtrl::AddFrame at 1920 x 1080 in frames per
# second on one core (target: 30 or more).
if(TARGET VyrSystemW64)
  add_executable(bench_MakeAviCtrl ${CMAKE_CURRENT_LIST_DIR}/MakeAviCtrlBench.cpp)
  target_include_directories(bench_MakeAviCtrl PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_MakeAviCtrl PRIVATE VyrSystemW64 benchmark::benchmark)
endif()
