# The output control: its logging base and interface, the log texts of 3D
# values, the logged scene-object wrapper, timer pictures and the data side
# of output timers.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LogWrite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Plumo3DLogText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Plumo3DCommon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlumoTimer.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LogWriteTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/Plumo3DLogTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/Plumo3DCommonTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PlumoTimerTest.cpp
)
# The tests drive the wrapper against the recording scene object, whose
# texture memory comes from the scene library's heap.
target_link_libraries(system_tests PRIVATE Lumora3DCommon)
