# Timing units and legacy corrections on load, slide and image-sequence
# lines, and the clipboard copy and paste.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileTiming.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileSlide.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileClipboard.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileTimingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileSlideTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileClipboardTest.cpp
)
