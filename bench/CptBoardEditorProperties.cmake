# bench_CptBoardEditorProperties: one update of the property pane (tabs
# rebuilt, pages shown) with 100 selected texts.
if(TARGET CptBoardEditor AND TARGET benchmark::benchmark)
  add_executable(bench_CptBoardEditorProperties ${CMAKE_CURRENT_LIST_DIR}/PropertyPaneBench.cpp)
  target_include_directories(bench_CptBoardEditorProperties PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditorProperties PRIVATE CptBoardEditor benchmark::benchmark)
endif()
