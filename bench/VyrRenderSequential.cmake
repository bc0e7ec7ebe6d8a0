# bench_VyrRenderSequential: the render library's sequential and scattered
# frames at 1920 x 1080 through its exports, on the default renderer
# choice, beside a memcpy of one frame, on the render library over GL, and
# after a 3D caption; each row on a copy of the library of its own.
if(TARGET VyrRender64)
  add_executable(bench_VyrRenderSequential ${CMAKE_CURRENT_LIST_DIR}/VyrRenderSequentialBench.cpp)
  target_include_directories(bench_VyrRenderSequential PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_VyrRenderSequential PRIVATE VyrSystemW64 KWDrawW64 Lumora3DCommon KwPlatform benchmark::benchmark)
  add_dependencies(bench_VyrRenderSequential VyrRender64 Lumora3DRender)
  target_compile_definitions(bench_VyrRenderSequential PRIVATE KW_VYRRENDER64_PATH="$<TARGET_FILE:VyrRender64>")
endif()
