# bench_gvcodec2: the HQ codec module's encode and decode rates at HD and
# UHD on one thread.
if(TARGET gvcodec2)
  add_executable(bench_gvcodec2 ${CMAKE_CURRENT_LIST_DIR}/Gvcodec2Bench.cpp)
  target_include_directories(bench_gvcodec2 PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_gvcodec2 PRIVATE gvcodec2 benchmark::benchmark)
endif()
