# Speed of the body, edge and shadow rasteriser and of the gradation fill.
if(TARGET KWDrawW64)
  add_executable(bench_KWDrawW64Rasteriser ${CMAKE_CURRENT_LIST_DIR}/KWDrawW64Rasteriser.cpp)
  target_link_libraries(bench_KWDrawW64Rasteriser PRIVATE KWDrawW64 benchmark::benchmark)
endif()
