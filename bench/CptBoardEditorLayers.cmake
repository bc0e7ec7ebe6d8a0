# bench_CptBoardEditorLayers: the layer control pane's list rebuilt and
# painted for 50 layers, the active one holding 200 objects in nested open
# groups.
if(TARGET CptBoardEditor AND TARGET benchmark::benchmark)
  add_executable(bench_CptBoardEditorLayers ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlPaneBench.cpp)
  target_include_directories(bench_CptBoardEditorLayers PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditorLayers PRIVATE CptBoardEditor benchmark::benchmark)
endif()
