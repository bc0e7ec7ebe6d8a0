# bench_CptDrawPicture: a picture object rendering a UHD PNG with an HSB
# shift and a flip, from the file (cold) and from the loader's image.
if(TARGET CptBoardEng64)
  add_executable(bench_CptDrawPicture ${CMAKE_CURRENT_LIST_DIR}/CptDrawPictureBench.cpp)
  target_include_directories(bench_CptDrawPicture PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptDrawPicture PRIVATE CptBoardEng64 KWDrawW64 benchmark::benchmark)
endif()
