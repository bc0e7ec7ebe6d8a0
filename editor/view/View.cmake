# The canvas view: creation, layout and painting, the editing marks over the
# picture and the status row.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawViewOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawViewStatus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawViewWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawViewMouse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawViewKeys.cpp)
# The document the view's tests, its benchmark and the editor picture
# program open.
add_library(editor_view_testdoc INTERFACE)
target_link_libraries(editor_view_testdoc INTERFACE CptBoardEditor)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawViewTest.cpp)
find_package(hwy REQUIRED)
target_link_libraries(editor_tests PRIVATE editor_view_testdoc hwy::hwy)   # the tests force each vector target
# Mouse, keys and text input on the canvas.
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawViewInputTest.cpp)
