# The document's file commands, opening and appending draw files, autotext
# now, item strings and the movie-management hand-off; the tag rename,
# picture link, slide and logo commands and the open prompt.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDocFile.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDocObjects.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/DocFileBoxes.cpp)
