# The remaining tool dialogs of the editor.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TextProcDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextureDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WylLogoMaskDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FadeEdges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageProcDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SafetySettingRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SafetySettingDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScrollRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScrollDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VyrRenderLockDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../document/RenderLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../app/PluginFlag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CutInfoDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CutTextDialog.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/TextProcDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/TextureDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/WylLogoMaskDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/FadeEdgesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ImageProcDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/SafetySettingDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ScrollDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/RenderLockTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CutInfoDialogTest.cpp)
