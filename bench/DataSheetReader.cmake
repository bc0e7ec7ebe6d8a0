# bench_DataSheetReader: reading a generated 10000 x 20 workbook.
if(TARGET DataSheetReaderObjects)
  add_executable(bench_DataSheetReader ${CMAKE_CURRENT_LIST_DIR}/DataSheetReaderBench.cpp)
  target_link_libraries(bench_DataSheetReader PRIVATE DataSheetReaderObjects PkgConfig::DSR_LIBZIP benchmark::benchmark)
endif()
