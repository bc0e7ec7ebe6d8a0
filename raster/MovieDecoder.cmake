# The one movie decoder over FFmpeg: the movie host, the system's movie
# outputs and the board's file readers read with it.
target_sources(KWDrawW64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/MovieDecoder.cpp)
target_link_libraries(KWDrawW64 PRIVATE KwFfmpeg)
