# DataSheetReader: CSV and XLSX files read into tables of cell texts.
# The sources are built once as objects; the shared library shows only its
# two plain exports (and the era-table setting), while the tests link the
# objects directly to reach the inner classes.
pkg_check_modules(DSR_XERCES REQUIRED IMPORTED_TARGET GLOBAL xerces-c)
pkg_check_modules(DSR_LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)

add_library(DataSheetReaderObjects OBJECT)
set_target_properties(DataSheetReaderObjects PROPERTIES
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(DataSheetReaderObjects PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(DataSheetReaderObjects PUBLIC KwPlatform PkgConfig::DSR_XERCES PkgConfig::DSR_LIBZIP)
target_sources(DataSheetReaderObjects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DataSheetReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CsvFileAnalyzer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XmlDeserializer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SheetLocatorXmlHandlers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CellXmlHandlers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RowBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NumberFormat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NumberFormatXmlHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JapaneseCalendar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DateTimeRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NumberRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XlsxFileAnalyzer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReaderLimits.cpp
)

kw_shared_library(DataSheetReader)
target_link_libraries(DataSheetReader PRIVATE DataSheetReaderObjects)

target_link_libraries(datareaders_tests PRIVATE DataSheetReaderObjects PkgConfig::DSR_LIBZIP)
add_dependencies(datareaders_tests DataSheetReader)
kw_file_definitions(DATASHEETREADER_LIBRARY_PATH="$<TARGET_FILE:DataSheetReader>"
  ${CMAKE_CURRENT_LIST_DIR}/tests/DataSheetReaderTest.cpp)
target_sources(datareaders_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/CsvFileAnalyzerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/XmlDeserializerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/DataSheetReaderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/NumberRendererTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/XlsxFileAnalyzerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/ReaderLimitsTest.cpp
)
