# The draw filter, the frame-buffer utilities, the rotations and the NTSC
# limiter.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KWDrawFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWDrawFilterBlur.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWDrawFilterRunning.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWDrawFilterStages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWFillter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWRotate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NtscFilter.cpp
)
# Per-frame loops on output paths: -O3 lets GCC vectorise the row passes;
# no result changes.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/KWDrawFilterStages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWDrawFilterRunning.cpp PROPERTIES COMPILE_OPTIONS -O3)
# The blur's and the 4:2:2 simulation's kernels are built for SSE4, AVX2 and
# AVX-512 (and a portable fallback) and pick one at load, as raster's do.
find_package(hwy REQUIRED)
target_link_libraries(CptBoardEng64 PRIVATE hwy::hwy)
target_link_libraries(engine_tests PRIVATE hwy::hwy)
set_source_files_properties(
  ${CMAKE_CURRENT_LIST_DIR}/KWDrawFilterBlur.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWFillter.cpp
  PROPERTIES COMPILE_OPTIONS -O3 COMPILE_DEFINITIONS "HWY_DISABLED_TARGETS=HWY_SSSE3")

target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KWDrawFilterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KWFillterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KWRotateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/NtscFilterTest.cpp
)
