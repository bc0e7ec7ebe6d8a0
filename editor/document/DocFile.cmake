# The document's file commands, opening and appending draw files, autotext
# now, item strings and the movie-management hand-off; the tag rename,
# picture link, slide and logo commands and the open prompt.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDocFile.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDocObjects.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/DocFileBoxes.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/DocFileBoxOperator.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/DocFileTest.cpp)
# Still-image and movie export, the picture embedding commands and the
# graph tool, with the export dialogs they run.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDocExport.cpp)
target_sources(editor_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/DocExportTest.cpp)
