# Sources of KWDrawW64 and its tests.
target_sources(KWDrawW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BwDrawInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWDrawWApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWFrameBuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWGrayBitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWMonoBitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWPixelKernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWReadWriteLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWResize.cpp
)
# The per-pixel loops are written to vectorise. -O2 keeps GCC's cheapest
# vectoriser model, which gives up on loops that need an overlap check, and
# with trapping math it will not turn the compositing selects into masks
# (a division there could trap); these flags change no result.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/KWPixelKernels.cpp
  PROPERTIES COMPILE_OPTIONS "-O3;-fno-trapping-math")
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/KWResize.cpp
  PROPERTIES COMPILE_OPTIONS -O3)

target_sources(raster_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/BoxTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/BwDrawInfoTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/KWBitmapTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/KWFrameBufferTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/KWPixelKernelsTest.cpp
)
