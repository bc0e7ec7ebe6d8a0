# The caption document: its core with new and open, the undo snapshots and
# the save pipeline.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDoc.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDocUndo.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDocSave.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDocDisplaySeam.cpp)
