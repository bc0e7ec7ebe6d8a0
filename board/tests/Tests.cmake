target_sources(board_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VbMixerTest.cpp
)
target_sources(board_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VirtualMachineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualClockTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VbPoolTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VbSurfaceCopyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VbAudioTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VbSystemTopologyTest.cpp
)
target_sources(board_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FrameTimingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComposeLayerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PixelRoutinesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThreadLogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EngineManagerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MioTpCompositorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MioTpInputOutputTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoardConfigManagerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TopologyNoticesTest.cpp
)
target_sources(board_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwfbCsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MioThreadTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MioSessionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MioBaseTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MioCopyThreadTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwMioTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Kw3DPBufTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MioCaptureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BgCapTest.cpp
)
# The board front, on the virtual board and over a recording stand-in of
# the board library.
target_sources(board_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwVacTest.cpp
)
target_link_libraries(board_tests PRIVATE KwVac64)
kw_test_program(board_front_recording_tests board)
target_sources(board_front_recording_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwVacRecordingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwMioRecorder.cpp
  ${PROJECT_SOURCE_DIR}/board/front/KwVac.cpp
)
target_link_libraries(board_front_recording_tests PRIVATE KWDrawW64 KwVirtualBoard KwPlatform hwy::hwy)
target_sources(board_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ActionControlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FieldCopyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScrollTest.cpp
)
target_sources(board_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RollSpTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Scroll2Test.cpp
)
target_sources(board_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FullFadeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SlideTest.cpp
)
target_sources(board_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VbFileReaderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MovieTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EfMovieTest.cpp
)
target_link_libraries(board_tests PRIVATE KwFfmpeg)
# Animations.
target_sources(board_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AnimeTest.cpp
)
# The sound player and the caller-fed audio.
target_sources(board_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SoundTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioDirectTest.cpp
)
