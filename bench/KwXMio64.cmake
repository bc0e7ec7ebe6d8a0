# bench_KwXMio64: the board library's pixel routines on HD and UHD regions,
# each path beside a memcpy of the region, a trace line's cost to its
# caller, the engine manager's audio mix and pool cycle, the frame output,
# an idle channel's tick, the copy thread's wake-up lateness and a crawl's
# frame, a movie layer's frame from the file reader, and a caption frame
# into the frame queue, whole or over the spans its writer tells.
if(TARGET KwXMio64)
  add_executable(bench_KwXMio64 ${CMAKE_CURRENT_LIST_DIR}/KwXMio64Bench.cpp)
  target_include_directories(bench_KwXMio64 PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_KwXMio64 PRIVATE KwXMio64 KwFfmpeg benchmark::benchmark)
endif()
