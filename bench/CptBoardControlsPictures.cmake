# bench_CptBoardControlsPictures: every picture resource of the control kit
# loaded as a button loads it, against decoding each from its bytes.
if(TARGET CptBoardControls)
  add_executable(bench_CptBoardControlsPictures ${CMAKE_CURRENT_LIST_DIR}/CptBoardControlsPicturesBench.cpp)
  target_include_directories(bench_CptBoardControlsPictures PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardControlsPictures PRIVATE CptBoardControls benchmark::benchmark)
endif()
