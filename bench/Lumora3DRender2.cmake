# bench_Lumora3DRender2: one lap of an enabled stop watch (start and stop,
# fourteen per rendered frame) beside two reads of the performance counter
# it is built on; one frame of the renderer beside the same GL work done
# directly; a still sequence through the player's loaders beside the same
# files decoded one after the other; one movie-player Update uploading a
# 1920 x 1080 frame beside a direct glTexSubImage2D of the same pixels
# (into one texture, and into three in turn as the engine's ring writes);
# the frames a PNG sequence and an HQ movie could not show in time over 300
# paced frames at three rates; the GL work of one frame on the preview
# monitor's road, stage by stage, with every clear and without those the
# renderer leaves out.
if(TARGET Lumora3DRenderKit AND TARGET Lumora3DRender2 AND TARGET VyrSystemW64)
  add_executable(bench_Lumora3DRender2 ${CMAKE_CURRENT_LIST_DIR}/bench_Lumora3DRender2.cpp)
  target_include_directories(bench_Lumora3DRender2 PRIVATE ${PROJECT_SOURCE_DIR})
  pkg_check_modules(R2BENCH_PNG REQUIRED IMPORTED_TARGET libpng)
  target_link_libraries(bench_Lumora3DRender2 PRIVATE Lumora3DRenderKit Lumora3DRender2 KwPlatform KwPlatformGL
                        OpenGL::GL benchmark::benchmark PkgConfig::R2BENCH_PNG VyrSystemW64 Lumora3DCommon KWDrawW64)
  # The movie is written and read through the codec library of the program folder.
  add_dependencies(bench_Lumora3DRender2 gvcodec2)
endif()
