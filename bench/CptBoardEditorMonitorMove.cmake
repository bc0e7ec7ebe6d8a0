# bench_CptBoardEditorMonitorMove: an arrow-key move of a selected object
# from the key event to the canvas's pixels, offscreen, without and with the
# real preview monitor running beside the editor: the median and the 95th
# percentile of 100 keys each.
if(TARGET CptBoardEditor AND TARGET CptMonitor AND TARGET benchmark::benchmark)
  add_executable(bench_CptBoardEditorMonitorMove ${CMAKE_CURRENT_LIST_DIR}/CptBoardEditorMonitorMoveBench.cpp)
  target_include_directories(bench_CptBoardEditorMonitorMove PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditorMonitorMove PRIVATE CptBoardEditor benchmark::benchmark)
  target_compile_definitions(bench_CptBoardEditorMonitorMove PRIVATE KW_BENCH_CPTMONITOR_PATH="$<TARGET_FILE:CptMonitor>")
  add_dependencies(bench_CptBoardEditorMonitorMove CptMonitor)
endif()
