# bench_Lumora3DImport: an imported model's load from its source (import,
# conversion, cache write) against its load from the model cache.
if(TARGET Lumora3DCommon)
  add_executable(bench_Lumora3DImport ${CMAKE_CURRENT_LIST_DIR}/bench_Lumora3DImport.cpp)
  target_include_directories(bench_Lumora3DImport PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_Lumora3DImport PRIVATE Lumora3DCommon KwPlatform benchmark::benchmark)
endif()
