# bench_Lumora3DRender: render library 1's channel capture of a reference
# scene at 1920 x 1080 beside the same scene drawn by the root into a
# framebuffer object, one flip quad and one read-back; and the preview
# loop's rendered frame (the channel stop-watch) as a share of the
# 16.68 ms field period; one 3840 x 2160 SHD frame per output format and
# one board frame (two fields, interlace, read-back, hand-over); the movie
# players' texture step of 1920 x 1080 frames beside a direct upload, and
# the start and stop of the 200 players.
if(TARGET Lumora3DRender)
  add_executable(bench_Lumora3DRender ${CMAKE_CURRENT_LIST_DIR}/bench_Lumora3DRender.cpp)
  target_include_directories(bench_Lumora3DRender PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_Lumora3DRender PRIVATE Lumora3DRender Lumora3DCommon Lumora3DRenderKit KwVac64 KwPlatform
                        KwPlatformGL KwGLTestSupport OpenGL::GL benchmark::benchmark)
  target_link_options(bench_Lumora3DRender PRIVATE -Wl,--no-as-needed)
endif()
