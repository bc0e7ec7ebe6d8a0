# Plain AVI movies: "mp42" video through libavformat and libavcodec.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MakeAviCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FfmpegLogSink.cpp
)
target_link_libraries(VyrSystemW64 PRIVATE KwFfmpeg)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/MakeAviCtrlTest.cpp
)
# First frames of movie events: ".avi" through the HQ reader, ".mov"
# through the movie host bridge.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MovieFirstFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtMovieFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtMovieReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../output/QtHostClient.cpp
  ${PROJECT_SOURCE_DIR}/outside/OvrinQtHost/MovieHostProcess.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/MovieFirstFrameTest.cpp
)
# The movie host bridge: tests against a scripted host (the engine's, built
# under the real one's name in a folder of its own) and the real host.
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/QtHostClientTest.cpp)
add_dependencies(system_tests fake_qthost OvrinQtHost)
