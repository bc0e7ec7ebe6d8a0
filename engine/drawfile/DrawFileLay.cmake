# Layout-file import: key lines, sections and tiles, and the item lines of
# texts, figures, pictures, image sequences and slide pieces.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileLay.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileLayTest.cpp
)
