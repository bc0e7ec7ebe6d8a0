# The body, edge and shadow rasteriser, its fills and the figure object.
# Cairo stands in for the platform's figure drawing; only GraphScan.cpp
# sees it.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)

target_sources(KWDrawW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KWBwDraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWBwDrawFill.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphScan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWFrameBufferEdge.cpp
)
target_link_libraries(KWDrawW64 PRIVATE PkgConfig::CAIRO)

target_sources(raster_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/KWBwDrawTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/KWBwDrawFillTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/DrawGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/GraphScanTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/GraphScanCanvasTest.cpp
)
