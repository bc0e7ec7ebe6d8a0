# bench_CptBoardEditorGradation: one marker-drag step of the gradation
# editor (the entry moved, the preview and the bar rendered) at 96 and 144
# dots per inch.
if(TARGET CptBoardEditor)
  add_executable(bench_CptBoardEditorGradation ${CMAKE_CURRENT_LIST_DIR}/GradationDialogBench.cpp)
  target_include_directories(bench_CptBoardEditorGradation PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditorGradation PRIVATE CptBoardEditor benchmark::benchmark)
endif()
