# The audio controls of the window and board outputs, the WAV reader they
# share and the process's WAV player.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/WaveFileRead.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VyrAudioCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VyrAudioCtrlPC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VyrAudioCtrlVac.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimpleWavePlay.cpp
)
target_link_libraries(VyrSystemW64 PRIVATE KwPlatformAudio KwVac64)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/VyrAudioCtrlPCTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/VyrAudioCtrlVacTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/SimpleWavePlayTest.cpp
)
# The tests read what the null sink was given and drive the board front
# on the virtual board.
target_link_libraries(system_tests PRIVATE KwPlatformAudio KwVac64 KwVirtualBoard)
