# The editor's typed-character path through the controller in
# bench_CptBoardEng64: one character into the selected text, then the view
# composite of the document.
if(TARGET bench_CptBoardEng64)
  target_sources(bench_CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlTextBench.cpp)
endif()
