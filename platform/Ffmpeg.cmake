# KwFfmpeg: FFmpeg opened on first use (see Ffmpeg.h). Its users get
# FFmpeg's headers from here; none of them links FFmpeg itself.
pkg_check_modules(KW_FFMPEG REQUIRED libavformat libavcodec libavutil libswscale libswresample)
kw_shared_library(KwFfmpeg)
target_sources(KwFfmpeg PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Ffmpeg.cpp)
target_include_directories(KwFfmpeg SYSTEM PUBLIC ${KW_FFMPEG_INCLUDE_DIRS})
target_compile_options(KwFfmpeg PUBLIC ${KW_FFMPEG_CFLAGS_OTHER})
target_link_libraries(KwFfmpeg PRIVATE ${CMAKE_DL_LIBS})
