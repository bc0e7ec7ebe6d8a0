# MXF movies: the writer that drives the part writers from Open to Close.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MxfWriter.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/MxfWriterTest.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/MxfWriterReadBackTest.cpp
)
