# bench_VyrSystemW64Pictures: the picture filters at HD and UHD. The 3x3
# filter is printed beside pixman's convolution with the same kernel, the
# key conversions beside a plain memcpy of the frame. pixman is a
# benchmark-only dependency.
pkg_check_modules(PIXMAN IMPORTED_TARGET pixman-1)
if(TARGET VyrSystemW64 AND PIXMAN_FOUND)
  add_executable(bench_VyrSystemW64Pictures ${CMAKE_CURRENT_LIST_DIR}/KwImgFillterBench.cpp)
  target_include_directories(bench_VyrSystemW64Pictures PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_VyrSystemW64Pictures PRIVATE VyrSystemW64 benchmark::benchmark PkgConfig::PIXMAN)
endif()
