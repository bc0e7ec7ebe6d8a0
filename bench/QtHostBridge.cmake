# bench_QtHostBridge: GetFrame round trips through the real movie host at
# 1920 x 1080 and 3840 x 2160.
if(TARGET CptBoardEng64 AND TARGET OvrinQtHost)
  add_executable(bench_QtHostBridge ${CMAKE_CURRENT_LIST_DIR}/QtHostBridgeBench.cpp)
  target_include_directories(bench_QtHostBridge PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_QtHostBridge PRIVATE CptBoardEng64 KwFfmpeg benchmark::benchmark)
  add_dependencies(bench_QtHostBridge OvrinQtHost)
endif()
