# bench_KWDrawW64: the frame buffer's whole-picture operations at HD and
# UHD, each printed beside a plain memcpy and pixman's OVER composite of the
# same size. pixman is a benchmark-only dependency.
pkg_check_modules(PIXMAN IMPORTED_TARGET pixman-1)
if(TARGET KWDrawW64 AND PIXMAN_FOUND)
  add_executable(bench_KWDrawW64 ${CMAKE_CURRENT_LIST_DIR}/KWFrameBufferBench.cpp)
  target_include_directories(bench_KWDrawW64 PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_KWDrawW64 PRIVATE KWDrawW64 benchmark::benchmark PkgConfig::PIXMAN)
endif()
