# The kind lines of the draw file: figures, pictures and movies, groups,
# logos, effect clips and texts.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileKinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileFigure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileMedia.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileText.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileKindsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileSampleTest.cpp
)
