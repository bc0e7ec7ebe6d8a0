# bench_yqSystem16_64: one pass of the 3D server's frame loop with 40
# queued trigger records and one bound 1920 x 1080 scene, beside the
# controller's own frame of the same scene in the same run.
if(TARGET yqSystem16_64)
  add_executable(bench_yqSystem16_64 ${CMAKE_CURRENT_LIST_DIR}/YqBench.cpp)
  target_include_directories(bench_yqSystem16_64 PRIVATE ${PROJECT_SOURCE_DIR})
  find_package(OpenGL REQUIRED)
  target_link_libraries(bench_yqSystem16_64 PRIVATE yqSystem16_64 QGLSys4_6_64 KwPlatform KwPlatformText OpenGL::GL
                        benchmark::benchmark)
  target_compile_definitions(bench_yqSystem16_64 PRIVATE KW_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
endif()
