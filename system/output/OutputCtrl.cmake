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
# The output control's debug windows and the faces the debug windows share,
# in the Qt part of the system library.
if(TARGET VyrSystemW64Ui)
  target_sources(VyrSystemW64Ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../base/ui/DebugDlgControls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/OutctrlDebugDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/OutctrlMngDebugDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/OutputCtrlWindowsQt.cpp)
  # The timing window reads the board front's frame counters.
  target_link_libraries(VyrSystemW64Ui PRIVATE KwVac64)
  target_link_libraries(system_ui_tests PRIVATE Lumora3DCommon system_fake_render2)
  target_sources(system_ui_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../tests/OutctrlDebugDlgTest.cpp)
endif()
