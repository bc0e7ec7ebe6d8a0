# bench_CptBoardEditorStylePalette: the first show of a style palette page
# of 100 text cells, every thumbnail drawn through the engine; a page file
# read and written back into memory.
if(TARGET CptBoardEditor AND TARGET benchmark::benchmark)
  add_executable(bench_CptBoardEditorStylePalette ${CMAKE_CURRENT_LIST_DIR}/StylePaletteBench.cpp)
  target_include_directories(bench_CptBoardEditorStylePalette PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditorStylePalette PRIVATE CptBoardEditor benchmark::benchmark)
endif()
