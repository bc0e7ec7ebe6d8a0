# bench_CptBoardEditorLayerSteps: the layer step timeline redrawn with 20
# placed layers on 1080p and 4K captions, on its first fill and after an
# edit.
if(TARGET CptBoardEditor AND TARGET benchmark::benchmark)
  add_executable(bench_CptBoardEditorLayerSteps ${CMAKE_CURRENT_LIST_DIR}/LayerStepTimelineBench.cpp)
  target_include_directories(bench_CptBoardEditorLayerSteps PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditorLayerSteps PRIVATE CptBoardEditor benchmark::benchmark)
endif()
