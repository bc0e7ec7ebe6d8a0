# The one movie decoder over FFmpeg; the movie host reads with it.
pkg_check_modules(KW_MOVIEDEC REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
target_sources(VyrSystemW64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/MovieDecoder.cpp)
target_link_libraries(VyrSystemW64 PRIVATE PkgConfig::KW_MOVIEDEC)
