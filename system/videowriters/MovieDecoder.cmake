# The one movie decoder over FFmpeg; the movie host reads with it.
target_sources(VyrSystemW64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/MovieDecoder.cpp)
target_link_libraries(VyrSystemW64 PRIVATE KwFfmpeg)
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/FfmpegTest.cpp)
target_link_libraries(system_tests PRIVATE KwFfmpeg)
