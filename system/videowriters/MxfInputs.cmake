# MXF movies: the WAV sound inputs (the resampler in a file of its own).
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MxfAudioInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WavResample.cpp
)
target_link_libraries(VyrSystemW64 PRIVATE KwFfmpeg)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/MxfAudioInputTest.cpp
)
# The JPEG 2000 field coder: OpenJPEG in a file of its own, the conversion
# built without contracted multiply-adds so that its values stay exact.
pkg_check_modules(MXF_OPENJP2 REQUIRED IMPORTED_TARGET libopenjp2)
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/J2KFieldConvert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToshibaJ2KCtrl.cpp
)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/J2KFieldConvert.cpp PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-O3")
target_link_libraries(VyrSystemW64 PRIVATE PkgConfig::MXF_OPENJP2)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ToshibaJ2KCtrlTest.cpp
)
