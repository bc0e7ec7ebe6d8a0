# The document's canvas pictures: the display and print pictures, the
# background and guide builders, display defaults by video type and the
# format conversion commands.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawDocCanvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawDocDisplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawDocFormat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameBufferImage.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawDocDisplayTest.cpp)
