# bench_zil30_64: the image loader's PNG and JPEG decoding of a 1920 x 1080
# picture beside the raster library's image-file dispatcher on the same
# files, and its resampling to a 1024 x 1024 texture beside a memcpy.
if(TARGET zil30_64 AND TARGET KWDrawW64)
  pkg_check_modules(ZIL_BENCH_PNG REQUIRED IMPORTED_TARGET libpng)
  add_executable(bench_zil30_64 ${CMAKE_CURRENT_LIST_DIR}/ZilBench.cpp)
  target_include_directories(bench_zil30_64 PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_zil30_64 PRIVATE zil30_64 KWDrawW64 KwPlatform PkgConfig::ZIL_BENCH_PNG
                        benchmark::benchmark)
endif()
