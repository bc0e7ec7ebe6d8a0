# The canvas view: creation, layout and painting, the editing marks over the
# picture and the status row.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawViewOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawViewStatus.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ViewTestDoc.cpp)
