# MXF movies: the file layout and the part writers that build its sections.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MxfLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MxfPrimer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MxfHeaderMetadata.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MxfPartWriters.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/MxfLayoutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/MxfPartWritersTest.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/MxfWriter.cmake) # the writer from Open to Close
