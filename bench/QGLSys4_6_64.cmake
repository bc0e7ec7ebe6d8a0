# bench_QGLSys4_6_64: a 1920 x 1080 movie texture bound once per frame
# beside a plain glTexSubImage2D of the same size; a scene's frame step and
# draw at 1920 x 1080 beside its display lists called directly; the
# controller's whole playout frame beside the same lists drawn directly.
if(TARGET QGLSys4_6_64)
  add_executable(bench_QGLSys4_6_64 ${CMAKE_CURRENT_LIST_DIR}/QglBench.cpp)
  target_include_directories(bench_QGLSys4_6_64 PRIVATE ${PROJECT_SOURCE_DIR})
  find_package(OpenGL REQUIRED)
  target_link_libraries(bench_QGLSys4_6_64 PRIVATE QGLSys4_6_64 KwPlatform KwPlatformText KwGLTestSupport OpenGL::GL OpenGL::GLU
                        benchmark::benchmark)
  target_compile_definitions(bench_QGLSys4_6_64 PRIVATE KW_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
endif()
