# Autotext: external values from data sheets and the target results.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Autotext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutotextResults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutotextTime.cpp
)
target_link_libraries(CptBoardEng64 PRIVATE DataSheetReader)
target_sources(engine_tests PRIVATE
  ${CMAKE_SOURCE_DIR}/engine/tests/AutotextTest.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/AutotextResultsTest.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/AutotextTimeTest.cpp
)
# The tests read files they make: a CSV and an XLSX built with libzip.
target_link_libraries(engine_tests PRIVATE DataSheetReader PkgConfig::DSR_LIBZIP)
