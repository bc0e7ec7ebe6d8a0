# bench_CptBoardEditorPsPlugin: the filter host's plane conversion over a
# 3840 x 2160 frame buffer, one core: AdvanceState's input of planes 0 to 3
# (inside a run) and WriteOutData of planes 0 to 2.
if(TARGET CptBoardEditor)
  add_executable(bench_CptBoardEditorPsPlugin ${CMAKE_CURRENT_LIST_DIR}/PsPluginBench.cpp)
  target_include_directories(bench_CptBoardEditorPsPlugin PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditorPsPlugin PRIVATE CptBoardEditor benchmark::benchmark)
endif()
