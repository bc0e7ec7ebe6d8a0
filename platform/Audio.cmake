# KwPlatformAudio: the sound output (ALSA, or the null sink), so that only
# the programs that play sound load ALSA.
pkg_check_modules(KW_ALSA REQUIRED alsa)
kw_shared_library(KwPlatformAudio)
target_sources(KwPlatformAudio PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AudioSink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AlsaAudioSink.cpp
)
target_include_directories(KwPlatformAudio SYSTEM PRIVATE ${KW_ALSA_INCLUDE_DIRS})
# alsa-lib is bound on the first open (AlsaAudioSink.cpp): its headers only.
target_link_libraries(KwPlatformAudio PUBLIC KwPlatform PRIVATE ${CMAKE_DL_LIBS})
target_sources(platform_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/AudioSinkTest.cpp
)
target_link_libraries(platform_tests PRIVATE KwPlatformAudio)
