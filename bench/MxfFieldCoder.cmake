# bench_MxfFieldCoder: the MXF field coder on the fill and the key of an HD
# caption picture, against OpenJPEG coding the same four field images.
if(TARGET VyrSystemW64)
  pkg_check_modules(BENCH_OPENJP2 REQUIRED IMPORTED_TARGET libopenjp2)
  add_executable(bench_MxfFieldCoder ${CMAKE_CURRENT_LIST_DIR}/MxfFieldCoderBench.cpp)
  target_include_directories(bench_MxfFieldCoder PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_MxfFieldCoder PRIVATE VyrSystemW64 PkgConfig::BENCH_OPENJP2 benchmark::benchmark)
endif()
