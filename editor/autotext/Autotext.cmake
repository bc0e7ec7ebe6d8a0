# The autotext dialogs: the external data item with its file preview, and
# the text, picture and visibility targets.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ExdataPreview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutotextSettingExdataDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutotextSettingTargetDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutotextSettingTargetPixDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutotextSettingTargetVisibleDialog.cpp)
target_link_libraries(CptBoardEditor PRIVATE DataSheetReader)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/AutotextExdataDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/AutotextTargetDialogsTest.cpp)
target_link_libraries(editor_tests PRIVATE PkgConfig::DSR_LIBZIP)
