# The HQ codec module (outside/gvcodec) is tested beside its first user, the
# engine's movie reader and writer. The tests link it directly, load it by
# path as the engine does, and write AVI files with libavformat (opened
# on first use, as everywhere) that FFmpeg's own programs read back.
target_sources(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/GvcodecTest.cpp)
target_link_libraries(engine_tests PRIVATE gvcodec2 KwPlatform KwFfmpeg ${CMAKE_DL_LIBS})
kw_file_definitions(KW_GVCODEC_PATH="$<TARGET_FILE:gvcodec2>"
  ${CMAKE_CURRENT_LIST_DIR}/../tests/GvcodecTest.cpp ${CMAKE_CURRENT_LIST_DIR}/../tests/GVHQCtrlTest.cpp)
