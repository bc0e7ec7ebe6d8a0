# bench_Lumora3DSupport: a render-loop trace line into the trace board
# beside formatting the same line into a local buffer, and one error
# recorder write.
if(TARGET Lumora3DCommon)
  add_executable(bench_Lumora3DSupport ${CMAKE_CURRENT_LIST_DIR}/bench_Lumora3DSupport.cpp)
  target_include_directories(bench_Lumora3DSupport PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_Lumora3DSupport PRIVATE Lumora3DCommon KwPlatform benchmark::benchmark)
endif()
