# The draw filter, the frame-buffer utilities, the rotations and the NTSC
# limiter.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KWDrawFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWDrawFilterBlur.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWDrawFilterStages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWFillter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWRotate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NtscFilter.cpp
)
# Per-frame loops on output paths: -O3 lets GCC vectorise the row passes;
# no result changes.
set_source_files_properties(
  ${CMAKE_CURRENT_LIST_DIR}/KWDrawFilterBlur.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWDrawFilterStages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWFillter.cpp
  PROPERTIES COMPILE_OPTIONS -O3)

target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KWDrawFilterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KWFillterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KWRotateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/NtscFilterTest.cpp
)
