# bench_CptOutputMixed: the real output program, started with the editor's
# command line, exporting an HD movie of a caption saved as the editor
# saves it: a 2D band fading in over a 3D box wiping in, beside the same
# caption with the box on a 2D layer.
if(TARGET CptOutput AND TARGET CptOutputUi)
  add_executable(bench_CptOutputMixed ${CMAKE_CURRENT_LIST_DIR}/CptOutputMixedBench.cpp)
  target_include_directories(bench_CptOutputMixed PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptOutputMixed PRIVATE CptOutputUi benchmark::benchmark)
  # The movie goes through the movie host, the HQ codec and the writer
  # library beside the program; the 3D layer through the GL render library.
  add_dependencies(bench_CptOutputMixed CptOutput OvrinQtHost KwXOpen64 gvcodec2 Lumora3DRender)
endif()
