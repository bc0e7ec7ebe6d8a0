# The remaining tool dialogs of the editor.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TextProcDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextureDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WylLogoMaskDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FadeEdges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageProcDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CutInfoDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CutTextDialog.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/TextProcDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/TextureDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/WylLogoMaskDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/FadeEdgesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ImageProcDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CutInfoDialogTest.cpp)
