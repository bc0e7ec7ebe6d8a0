# bench_VyrRenderLog: one line of the render library's trace log written to
# its hourly file.
if(TARGET VyrRender64Core)
  add_executable(bench_VyrRenderLog ${CMAKE_CURRENT_LIST_DIR}/VyrRenderLogBench.cpp)
  target_include_directories(bench_VyrRenderLog PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_VyrRenderLog PRIVATE VyrRender64Core benchmark::benchmark)
endif()
