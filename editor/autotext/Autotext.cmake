# The autotext dialogs: the settings with their lists, the external data
# item with its file preview, the text, picture and visibility targets, the
# unattended updater and the playout update settings.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ExdataPreview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutotextSettingDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutotextSettingExdataDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutotextSettingTargetDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutotextSettingTargetPixDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutotextSettingTargetVisibleDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutotextUpdateDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutotextUpdateSettingDialog.cpp)
target_link_libraries(CptBoardEditor PRIVATE DataSheetReader)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/AutotextExdataDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/AutotextTargetDialogsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/AutotextSettingDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/AutotextUpdateDialogsTest.cpp)
target_link_libraries(editor_tests PRIVATE PkgConfig::DSR_LIBZIP)
