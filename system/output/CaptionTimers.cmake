# The scene audio control of a caption slot, the counters and the output
# timers that play on a caption's 3D objects.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SceneAudioCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CounterCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlumoTimerCtrl.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/SceneAudioCtrlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CounterCtrlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PlumoTimerCtrlTest.cpp
)
