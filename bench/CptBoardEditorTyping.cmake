# bench_CptBoardEditorTyping: one typed character from the key event to the
# view's pixels in the program's main frame with its panes, offscreen: the
# median and the 95th percentile of 200 keys in a decorated 40-character,
# 3-line Japanese text at 1080p, beside a plain Qt line edit timed the same
# way in the same run.
if(TARGET CptBoardEditor AND TARGET benchmark::benchmark)
  add_executable(bench_CptBoardEditorTyping ${CMAKE_CURRENT_LIST_DIR}/CptBoardEditorTypingBench.cpp)
  target_include_directories(bench_CptBoardEditorTyping PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_CptBoardEditorTyping PRIVATE CptBoardEditor benchmark::benchmark)
endif()
