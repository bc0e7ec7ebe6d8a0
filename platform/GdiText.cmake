# KwPlatformText: the GDI text stand-in and the font set, apart from the
# core so that programs that draw no text do not load the font libraries.
# fontconfig finds the faces, FreeType renders the glyphs and HarfBuzz
# picks them; each library is seen by one source only.
pkg_check_modules(KW_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(KW_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(KW_HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)

kw_shared_library(KwPlatformText)
target_sources(KwPlatformText PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FontSetup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GdiText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FontLookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreeTypeGlyphs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GdiTextOutline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shaping.cpp
)
target_link_libraries(KwPlatformText PUBLIC KwPlatform
  PRIVATE PkgConfig::KW_FONTCONFIG PkgConfig::KW_FREETYPE PkgConfig::KW_HARFBUZZ)
# The last place the font set is looked for: the source tree's data folder.
kw_file_definitions(KW_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data" ${CMAKE_CURRENT_LIST_DIR}/FontSetup.cpp)

target_sources(platform_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/FontsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/GdiTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/TextLibraryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/GdiTextOutlineTest.cpp
)
target_link_libraries(platform_tests PRIVATE KwPlatformText PkgConfig::KW_FONTCONFIG)
kw_file_definitions(KW_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
  ${CMAKE_CURRENT_LIST_DIR}/tests/GdiDrawTextTest.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/FontsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/GdiTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/GdiTextOutlineTest.cpp)
target_sources(KwPlatformText PRIVATE ${CMAKE_CURRENT_LIST_DIR}/GdiDrawText.cpp)
target_sources(platform_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/GdiDrawTextTest.cpp)
