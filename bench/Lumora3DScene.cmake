# bench_Lumora3DScene: a 200-object scene loaded from its memory image
# against building the same tree through AddObject, and its save.
if(TARGET Lumora3DCommon)
  add_executable(bench_Lumora3DScene ${CMAKE_CURRENT_LIST_DIR}/bench_Lumora3DScene.cpp)
  target_include_directories(bench_Lumora3DScene PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_Lumora3DScene PRIVATE Lumora3DCommon KwPlatform benchmark::benchmark)
endif()
