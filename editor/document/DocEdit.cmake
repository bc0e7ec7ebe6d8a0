# The document's edit commands: the command pattern with its tables, the
# edit operations the view and the panes call, placement, distribution,
# move and conversion; the neighbour dialogs they run.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDocEdit.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDocEditOps.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDocPlace.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/DocEditBoxes.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/DocEditSeams.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/DocEditBoxOperator.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/DocEditTest.cpp)
