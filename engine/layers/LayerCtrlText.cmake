# The controller's text edits on the selection: typing, keys, splits and
# combines, fonts and layout, and the character value progressions.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawnPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlTextProcess.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/DrawnPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlFontTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlTextProcessTest.cpp
)
