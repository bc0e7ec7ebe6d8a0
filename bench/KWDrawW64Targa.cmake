# Speed of the Targa reader on a 1920 x 1080 frame of an image sequence,
# stored uncompressed and run-length coded.
if(TARGET KWDrawW64)
  add_executable(bench_KWDrawW64Targa ${CMAKE_CURRENT_LIST_DIR}/KWDrawW64TargaBench.cpp)
  target_link_libraries(bench_KWDrawW64Targa PRIVATE KWDrawW64 benchmark::benchmark)
endif()
