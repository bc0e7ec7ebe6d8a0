# The controller's colour shift of the selection, point edits of the active
# figure, picture and 3D motion commands, and conversion between figure
# kinds.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlHsb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlVertex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlMotion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlConvert.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlHsbTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlVertexTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlConvertTest.cpp
)
