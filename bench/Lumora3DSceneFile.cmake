# bench_Lumora3DSceneFile: a 200-object scene loaded from its memory image
# against building the same tree through AddObject, and its save.
if(TARGET Lumora3DCommon)
  add_executable(bench_Lumora3DSceneFile ${CMAKE_CURRENT_LIST_DIR}/bench_Lumora3DSceneFile.cpp)
  target_include_directories(bench_Lumora3DSceneFile PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_Lumora3DSceneFile PRIVATE Lumora3DCommon KwPlatform benchmark::benchmark)
endif()
