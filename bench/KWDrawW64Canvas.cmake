# Speed of the 1-bit canvas: several shapes, flood fill and inversion on one
# whole raster.
if(TARGET KWDrawW64)
  add_executable(bench_KWDrawW64Canvas ${CMAKE_CURRENT_LIST_DIR}/KWDrawW64Canvas.cpp)
  target_link_libraries(bench_KWDrawW64Canvas PRIVATE KWDrawW64 benchmark::benchmark)
endif()
