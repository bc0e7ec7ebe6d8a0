# Types, strings, formatting, code pages, clock and the font set.
pkg_check_modules(KW_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

target_sources(KwPlatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CString.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DebugOutput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FontSetup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThreadName.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComputerName.cpp
)
target_link_libraries(KwPlatform PRIVATE PkgConfig::KW_FONTCONFIG)
# The last place the font set is looked for: the source tree's data folder.
target_compile_definitions(KwPlatform PRIVATE KW_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")

target_sources(platform_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/CStringTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/FormatTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/CodePageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/GeometryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/ClockTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/FontsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/NamesTest.cpp
)
target_link_libraries(platform_tests PRIVATE PkgConfig::KW_FONTCONFIG)
target_compile_definitions(platform_tests PRIVATE KW_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
