# The main frame: creation and layout, bars and docking panes, the child
# frame and the editor's dark look.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MainFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChildFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameBars.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameDocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FramePlaces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameResources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolBarCustomize.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawVisualManager.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/MainFrameTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/VisualManagerTest.cpp)
