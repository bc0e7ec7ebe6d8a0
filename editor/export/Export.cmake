# Still and movie export.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ExportPixDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportMovieDialog.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ExportPixDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ExportMovieDialogTest.cpp)
