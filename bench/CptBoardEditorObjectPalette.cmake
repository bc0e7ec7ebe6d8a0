# bench_CptBoardEditorObjectPalette: the object palette's timer check of an
# unchanged 100-cell page and the first thumbnails of a whole page.
if(TARGET CptBoardEditor AND TARGET benchmark::benchmark)
  add_executable(bench_CptBoardEditorObjectPalette ${CMAKE_CURRENT_LIST_DIR}/ObjectPaletteBench.cpp)
  target_include_directories(bench_CptBoardEditorObjectPalette PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditorObjectPalette PRIVATE CptBoardEditor benchmark::benchmark)
endif()
