# The fill map and its gradient painters.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KWFillMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWFillMapGrad.cpp
)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/KWFillMapGrad.cpp PROPERTIES COMPILE_OPTIONS -O3)

target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KWFillMapTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KWFillMapGradTest.cpp
)
