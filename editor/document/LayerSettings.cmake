# The settings dialogs of layers and of the caption, the digital zoom
# dialog, and the 3D attribute commands with the motion selector's loader.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDocLayerSettings.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDoc3D.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/LayerSettingsBoxes.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/MotionSelect.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/view/ZoomDialog.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/LayerSettingsTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/Property3DTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/ZoomDialogTest.cpp)
