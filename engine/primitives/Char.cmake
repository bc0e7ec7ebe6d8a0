# The character: its data model and archive form, the glyph rasterisation
# over the GDI text layer with the coverage kept per glyph (and its blur
# kept per coverage), and the tab,
# line feed and direction switch.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CharDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawChar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawCharControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawCharGlyph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawCharRender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlyphCoverageCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpreadCoverageCache.cpp
)

target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/DrawCharTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/DrawCharGlyphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/GlyphCoverageCacheTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/SpreadCoverageCacheTest.cpp
)
