# The frame's tool bars completed at run time, their own button classes and
# the adaptation of pop-up menus.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ToolBarButtons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolBarSetup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupMenus.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ToolBarSetupTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/FrameBarsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ToolBarControlsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PopupMenusTest.cpp)
