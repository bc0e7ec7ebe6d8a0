# The figure: its data model, decoration list and archive form, the pen's
# dash tables, arrow heads and joint markers, and its drawing entry points.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DrawGraph2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawGraph2Draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawGraph2Gray.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawGraph2Pen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawGraph2Raster.cpp
)

target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/DrawGraph2Test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/DrawGraph2DrawTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/DrawGraph2PenTest.cpp
)
