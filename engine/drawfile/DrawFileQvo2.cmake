# The conversion of QVO2 files: object records, texts, styles and fills,
# and the image-sequence, effect and slide records.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileQvo2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileQvo2Text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileQvo2Extra.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileQvo2Test.cpp
)
