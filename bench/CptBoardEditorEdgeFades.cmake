# bench_CptBoardEditorEdgeFades: the normal, square and circle edge fades of
# the image processing dialog on opaque 4K and 8K pictures with 64-pixel
# bands on all four sides, one core.
if(TARGET CptBoardEditor)
  add_executable(bench_CptBoardEditorEdgeFades ${CMAKE_CURRENT_LIST_DIR}/EdgeFadesBench.cpp)
  target_include_directories(bench_CptBoardEditorEdgeFades PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditorEdgeFades PRIVATE CptBoardEditor benchmark::benchmark)
endif()
