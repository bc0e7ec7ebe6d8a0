# bench_Lumora3DScene: the scene interface's off-screen capture of a
# caption scene (a line of extruded characters over a textured 2D effect)
# at 1920 x 1080 and at 8000 x 1080 (two tiles); ratio_to_1920 sets the
# wide capture beside the broadcast one of the same run.
if(TARGET Lumora3DCommon)
  add_executable(bench_Lumora3DScene ${CMAKE_CURRENT_LIST_DIR}/bench_Lumora3DScene.cpp)
  target_include_directories(bench_Lumora3DScene PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_Lumora3DScene PRIVATE Lumora3DCommon KwPlatform benchmark::benchmark)
endif()
