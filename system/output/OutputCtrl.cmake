# The direct output control with its output thread, the remote output
# control, and the output manager that connects the lines, the renderers
# and the outputs.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DirectOutputCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DirectOutputThread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputCtrlWindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemoteOutputCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VacOutputManager.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/DirectOutputCtrlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/VacOutputManagerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/RemoteOutputCtrlTest.cpp
)
