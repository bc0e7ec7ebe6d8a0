# bench_CptBoardEditorTemplatePane: the template pane's listing of a folder
# of 1000 draw files and the first screen of their thumbnails.
if(TARGET CptBoardEditor AND TARGET benchmark::benchmark)
  add_executable(bench_CptBoardEditorTemplatePane ${CMAKE_CURRENT_LIST_DIR}/TemplatePaneBench.cpp)
  target_include_directories(bench_CptBoardEditorTemplatePane PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditorTemplatePane PRIVATE CptBoardEditor benchmark::benchmark)
endif()
