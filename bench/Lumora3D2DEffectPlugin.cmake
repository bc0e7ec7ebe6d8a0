# bench_EffectPlugin: one frame's page-curl polygon list beside a memcpy of
# one 1920 x 1080 BGRA frame, and each effect's Disp (list and submission)
# on llvmpipe.
if(TARGET Lumora3D2DEffectPluginCode)
  add_executable(bench_EffectPlugin ${CMAKE_CURRENT_LIST_DIR}/bench_EffectPlugin.cpp)
  target_include_directories(bench_EffectPlugin PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_EffectPlugin PRIVATE Lumora3D2DEffectPluginCode KwPlatform KwGLTestSupport OpenGL::GL
                        benchmark::benchmark)
endif()
