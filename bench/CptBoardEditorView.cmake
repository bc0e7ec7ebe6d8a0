# bench_CptBoardEditorView: one paint of the canvas view.
if(TARGET editor_view_testdoc AND TARGET benchmark::benchmark)
  add_executable(bench_CptBoardEditorView ${CMAKE_CURRENT_LIST_DIR}/CptDrawViewBench.cpp)
  target_include_directories(bench_CptBoardEditorView PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditorView PRIVATE editor_view_testdoc benchmark::benchmark)
endif()
