# bench_CptBoardEditorColorPalette: the first paint of a colour palette
# page of 200 entries, gradients and textures drawn through the engine.
if(TARGET CptBoardEditor AND TARGET benchmark::benchmark)
  add_executable(bench_CptBoardEditorColorPalette ${CMAKE_CURRENT_LIST_DIR}/ColorPalettePageBench.cpp)
  target_include_directories(bench_CptBoardEditorColorPalette PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditorColorPalette PRIVATE CptBoardEditor benchmark::benchmark)
endif()
