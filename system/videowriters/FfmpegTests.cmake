# FFmpeg as the system opens it, tested beside the system's readers.
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/FfmpegTest.cpp)
target_link_libraries(system_tests PRIVATE KwFfmpeg)
