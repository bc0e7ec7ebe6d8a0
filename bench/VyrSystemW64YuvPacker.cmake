# bench_VyrSystemW64YuvPacker: v210 and PA16 packing of HD and UHD frames,
# beside the per-pixel reference conversion.
if(TARGET VyrSystemW64)
  add_executable(bench_VyrSystemW64YuvPacker ${CMAKE_CURRENT_LIST_DIR}/YuvPackerBench.cpp)
  target_include_directories(bench_VyrSystemW64YuvPacker PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_VyrSystemW64YuvPacker PRIVATE VyrSystemW64 benchmark::benchmark)
endif()
