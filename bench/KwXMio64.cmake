# bench_KwXMio64: the board library's pixel routines on HD and UHD regions,
# each path beside a memcpy of the region, and a trace line's cost to its
# caller.
if(TARGET KwXMio64)
  add_executable(bench_KwXMio64 ${CMAKE_CURRENT_LIST_DIR}/KwXMio64Bench.cpp)
  target_include_directories(bench_KwXMio64 PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_KwXMio64 PRIVATE KwXMio64 benchmark::benchmark)
endif()
