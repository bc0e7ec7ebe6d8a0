# Fonts, text layout and the text object. The font engine is the platform's
# GDI text layer; no font library is seen here. Its types are in our
# headers (KWFont.h, TextDevice.h), so users of this library see it too.
target_link_libraries(KWDrawW64 PUBLIC KwPlatformText)
target_sources(KWDrawW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DrawText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextLayout.cpp
)
target_sources(raster_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/DrawTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/TextLayoutTest.cpp
)
# The tests set the project font set up from the source tree.
kw_file_definitions(KW_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data" ${CMAKE_CURRENT_LIST_DIR}/tests/DrawTextTest.cpp)
