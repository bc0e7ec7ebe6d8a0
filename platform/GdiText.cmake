# The GDI text stand-in: fontconfig finds the faces, FreeType renders the
# glyphs and HarfBuzz picks them; each library is seen by one source only.
pkg_check_modules(KW_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(KW_HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)

target_sources(KwPlatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GdiText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FontLookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreeTypeGlyphs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shaping.cpp
)
target_link_libraries(KwPlatform PRIVATE PkgConfig::KW_FREETYPE PkgConfig::KW_HARFBUZZ)

target_sources(platform_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/GdiTextTest.cpp
)
