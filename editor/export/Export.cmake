# Still and movie export, input capture, the draw previews and print setup.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ExportPixDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportMovieDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PreviewDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CaptureDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintSetup2Dialog.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ExportPixDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ExportMovieDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PreviewDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CaptureDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PrintSetup2DialogTest.cpp)
