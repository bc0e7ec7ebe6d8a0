# The comma-separated field splitter and builder every record reader uses.
target_sources(CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Csv.cpp)
target_sources(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/CsvTest.cpp)
