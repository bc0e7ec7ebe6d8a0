# bench_CptOutputPreview: the output program's preview of a wipe in-effect
# through its window output at HD, fields a second as the preview shows
# them, on the default renderer choice and on the render library forced.
if(TARGET VyrSystemW64 AND TARGET Lumora3DRender)
  add_executable(bench_CptOutputPreview ${CMAKE_CURRENT_LIST_DIR}/CptOutputPreviewBench.cpp)
  target_include_directories(bench_CptOutputPreview PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptOutputPreview PRIVATE VyrSystemW64 KWDrawW64 KwPlatform KwPlatformGL
                        benchmark::benchmark)
  add_dependencies(bench_CptOutputPreview Lumora3DRender)
  target_compile_definitions(bench_CptOutputPreview PRIVATE KW_RENDER_LIBRARY="$<TARGET_FILE:Lumora3DRender>")
endif()
