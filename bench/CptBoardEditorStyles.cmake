# bench_CptBoardEditorStyles: one style edit through the style control on
# a 4K caption with 100 selected texts, whole and in its two shares.
if(TARGET CptBoardEditor AND TARGET benchmark::benchmark)
  add_executable(bench_CptBoardEditorStyles ${CMAKE_CURRENT_LIST_DIR}/StylePaneBench.cpp)
  target_include_directories(bench_CptBoardEditorStyles PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditorStyles PRIVATE CptBoardEditor benchmark::benchmark)
endif()
