# The decorations: edges, shadows and board plates.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KWDecorate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWEdge.cpp
)
# The edge kernels run over every decorated coverage: -O3 lets GCC
# vectorise their row loops; no result changes.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/KWEdge.cpp PROPERTIES COMPILE_OPTIONS -O3)

target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KWDecorateTest.cpp
)
