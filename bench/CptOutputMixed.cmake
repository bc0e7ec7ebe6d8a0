# bench_CptOutputMixed: the output program's movie export of a caption
# with a 2D band and a 3D box, saved and started as the editor does, beside
# a 2D layered caption as long through the same program.
if(TARGET CptOutput AND TARGET CptBoardEng64)
  add_executable(bench_CptOutputMixed ${CMAKE_CURRENT_LIST_DIR}/CptOutputMixedBench.cpp)
  target_include_directories(bench_CptOutputMixed PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptOutputMixed PRIVATE CptBoardEng64 Lumora3DCommon VyrSystemW64 KWDrawW64 benchmark::benchmark)
  add_dependencies(bench_CptOutputMixed CptOutput VyrRender64 Lumora3DRender)
  target_compile_definitions(bench_CptOutputMixed PRIVATE KW_CPTOUTPUT_PATH="$<TARGET_FILE:CptOutput>")
endif()
