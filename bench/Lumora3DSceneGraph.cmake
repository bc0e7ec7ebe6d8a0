# bench_Lumora3DSceneGraph: one frame's motion evaluation of a scene of
# 200 objects, as a fraction of the 16.68 ms frame period; the fitted
# texture upload beside a direct one, the area resampler, a streamed 1080
# frame from a producer thread beside a direct upload; a line of 3D text
# extruded into display lists, and its glyph outlines alone; the 2D
# effect's plain and wiped frames and its texture cache; the layer's
# back-to-front sort of 500 translucent drawables; a scene root's 1080
# frame of two layers (projections, capture, Render, read-back) beside
# the same display lists and textures called directly.
if(TARGET Lumora3DCommon)
  add_executable(bench_Lumora3DSceneGraph ${CMAKE_CURRENT_LIST_DIR}/SceneGraphBench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/SceneGraphEffectBench.cpp
                 ${PROJECT_SOURCE_DIR}/scene3d/tests/Lm3dGlCallLog.cpp)
  # The GL call log's entry points stand in for the driver's in the library.
  set_target_properties(bench_Lumora3DSceneGraph PROPERTIES ENABLE_EXPORTS ON)
  target_include_directories(bench_Lumora3DSceneGraph PRIVATE ${PROJECT_SOURCE_DIR})
  find_package(OpenGL REQUIRED)
  target_link_libraries(bench_Lumora3DSceneGraph PRIVATE Lumora3DCommon KwPlatform KwGLTestSupport OpenGL::GL
                        benchmark::benchmark)
endif()
