# MXF movies: the WAV sound inputs (the resampler in a file of its own).
pkg_check_modules(MXF_SWRESAMPLE REQUIRED IMPORTED_TARGET libswresample libavutil)
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MxfAudioInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WavResample.cpp
)
target_link_libraries(VyrSystemW64 PRIVATE PkgConfig::MXF_SWRESAMPLE)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/MxfAudioInputTest.cpp
)
