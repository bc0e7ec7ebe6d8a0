# bench_VyrRenderFirstOpen: a fresh host's first open of a 3D caption
# through the render library's exports (bench_vyrrender_first_open_child
# beside it), which starts the render library over GL, beside the same
# host's first open of a 2D still.
if(TARGET VyrRender64)
  add_executable(bench_vyrrender_first_open_child ${CMAKE_CURRENT_LIST_DIR}/VyrRenderFirstOpenChild.cpp)
  target_include_directories(bench_vyrrender_first_open_child PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_vyrrender_first_open_child PRIVATE KwPlatform ${CMAKE_DL_LIBS})
  add_executable(bench_VyrRenderFirstOpen ${CMAKE_CURRENT_LIST_DIR}/VyrRenderFirstOpenBench.cpp)
  target_include_directories(bench_VyrRenderFirstOpen PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_VyrRenderFirstOpen PRIVATE VyrSystemW64 KWDrawW64 Lumora3DCommon KwPlatform benchmark::benchmark)
  add_dependencies(bench_VyrRenderFirstOpen bench_vyrrender_first_open_child VyrRender64 Lumora3DRender)
  target_compile_definitions(bench_VyrRenderFirstOpen PRIVATE KW_VYRRENDER64_PATH="$<TARGET_FILE:VyrRender64>"
                             KW_BENCH_DIR="$<TARGET_FILE_DIR:bench_vyrrender_first_open_child>")
endif()
