# The output control: its logging base and interface, the log texts of 3D
# values, timer pictures and the data side of output timers.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LogWrite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Plumo3DLogText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlumoTimer.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LogWriteTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/Plumo3DLogTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PlumoTimerTest.cpp
)
