# bench_CptBoardEditorExport: one zoom step of the still export dialog (the
# work picture rebuilt and the preview drawn) for 4K and 8K pictures.
if(TARGET CptBoardEditor)
  add_executable(bench_CptBoardEditorExport ${CMAKE_CURRENT_LIST_DIR}/ExportPixDialogBench.cpp)
  target_include_directories(bench_CptBoardEditorExport PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditorExport PRIVATE CptBoardEditor benchmark::benchmark)
endif()
