# Sources of KWDrawW64 and its tests.
target_sources(KWDrawW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BwDrawInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWBitKernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWDrawWApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWFrameBuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWFrameMemory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWGrayBitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWMonoBitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWPixelKernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWReadWriteLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWResize.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWWorkerPool.cpp
)
find_package(hwy REQUIRED)
target_link_libraries(KWDrawW64 PRIVATE hwy::hwy)
target_link_libraries(raster_tests PRIVATE hwy::hwy)
# The pixel and resampling kernels are built for SSE4, AVX2 and AVX-512 (and a portable
# fallback) and pick one at load; no -march, so the library runs anywhere.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/KWPixelKernels.cpp ${CMAKE_CURRENT_LIST_DIR}/KWResize.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWBitKernels.cpp
  PROPERTIES COMPILE_OPTIONS -O3 COMPILE_DEFINITIONS "HWY_DISABLED_TARGETS=HWY_SSSE3")

target_sources(raster_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/BoxTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/BwDrawInfoTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/KWBitKernelsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/KWBitmapTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/KWFrameBufferTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/KWFrameMemoryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/KWPixelKernelsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/KWResizeTest.cpp
)
