# bench_Lumora3DMedia: the 3D library's HQ reader: a second movie texture's
# read of a frame another one decoded (a copy from the frame cache) against
# a plain copy of the frame, and a decode through the real codec.
if(TARGET Lumora3DCommon AND TARGET gvcodec2)
  add_executable(bench_Lumora3DMedia ${CMAKE_CURRENT_LIST_DIR}/bench_Lumora3DMedia.cpp)
  target_include_directories(bench_Lumora3DMedia PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_Lumora3DMedia PRIVATE Lumora3DCommon VyrSystemW64 KWDrawW64 gvcodec2 benchmark::benchmark)
endif()
