# Autotext: external values from data sheets and the target results.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Autotext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutotextResults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutotextTime.cpp
)
# The data-reader library is loaded on first use (Autotext.cpp), beside the
# engine: built with it, not linked.
add_dependencies(CptBoardEng64 DataSheetReader)
target_link_libraries(CptBoardEng64 PRIVATE ${CMAKE_DL_LIBS})
target_sources(engine_tests PRIVATE
  ${CMAKE_SOURCE_DIR}/engine/tests/AutotextTest.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/AutotextResultsTest.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/AutotextTimeTest.cpp
)
# The tests read files they make: a CSV and an XLSX built with libzip. The
# reader library's factory the tests call goes through the engine's loader,
# and libzip is bound on first use too, so that the program, like the
# engine, maps them only in the tests that write or read a workbook.
target_sources(engine_tests PRIVATE
  ${CMAKE_SOURCE_DIR}/engine/tests/DataSheetReaderOnDemand.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/LibzipOnDemand.cpp)
target_include_directories(engine_tests PRIVATE
  $<TARGET_PROPERTY:PkgConfig::DSR_LIBZIP,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(engine_tests PRIVATE ${CMAKE_DL_LIBS})
