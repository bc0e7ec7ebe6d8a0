# The style editors: the face, decoration, board and filter panels with
# what they share, and the dialogs they open.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/StyleEditorHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StylePanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StyleFill.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StyleSizeField.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FaceCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DecorateCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoardCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterStageDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterInsideDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterOutsideDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GradationOps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GradationDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GradationLineStatic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GradationPresetCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EffectDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlobalEffectSettingDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConvertHsbDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AlignLayerSettingDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArrowDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/3DSceneDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterLightDialog.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/FaceCtrlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/DecorateCtrlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/StylePanelsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/FilterCtrlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/GradationOpsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/GradationDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/EffectDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ConvertHsbDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/AlignLayerSettingDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ArrowDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/3DSceneDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/FilterLightDialogTest.cpp)
