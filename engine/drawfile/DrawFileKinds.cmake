# The kind lines of the draw file: figures, pictures and movies, groups,
# logos and effect clips.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileKinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileFigure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileMedia.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileGroup.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileKindsTest.cpp
)
