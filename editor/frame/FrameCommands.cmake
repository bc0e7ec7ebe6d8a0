# The frame's own commands: editing modes and settings, the pane commands it
# routes, its notifications, the periodic backup and the second start's
# hand-over.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MainFrameSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFramePaneRoutes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrameNotify.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/FrameCommandsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/HandOverTest.cpp)
