# The body, edge and shadow rasteriser, its fills and the figure object.
target_sources(KWDrawW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KWBwDraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWBwDrawFill.cpp
)

target_sources(raster_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/KWBwDrawTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/KWBwDrawFillTest.cpp
)
