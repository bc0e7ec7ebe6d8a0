target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwVideo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoResize.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoThread.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoResizeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoCheckTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoEngineTest.cpp
)
# The engine's base class and the per-layer playout objects.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoLayer.cpp
)
# The board variant of the layer object.
target_sources(VyrSystemW64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/KwVideoLayerVac.cpp)
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoLayerVacTest.cpp)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoBaseTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoLayerTest.cpp
)
# The window and board-3D outputs' layer object.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoLayerWnd.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoLayerWndTest.cpp
)
# The engine on a window output with a view on screen.
if(TARGET VyrSystemW64Ui)
  target_sources(system_ui_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoWindowTest.cpp)
endif()
# The Next stage: a stored caption loaded into the next slot.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoNext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoNextLoad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoDataClear.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoNextTest.cpp
)
# The on-air stage and its play handler.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoOnAir.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoOAPlay.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoOnAirTest.cpp
)
# The Out stage and its play handler.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoOut.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoOutPlay.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoOutTest.cpp
)
# The background, output-file, picture and debug commands.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoOutputFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoCommand.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoCommandTest.cpp
)
# The adjustments of the caption on air and the video memory check.
target_sources(VyrSystemW64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/KwVideoAdjust.cpp)
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoAdjustTest.cpp)
# Capture of a board input.
target_sources(VyrSystemW64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/KwVideoCapture.cpp)
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoCaptureTest.cpp)
# The playout soak through the engines (four engines on the board-3D device).
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PlayoutEnginesTest.cpp
)
# The remote engine, which forwards the stages to a playout server.
target_sources(VyrSystemW64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/KwVideoRemote.cpp)
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoRemoteTest.cpp)
