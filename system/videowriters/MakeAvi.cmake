# Plain AVI movies: "mp42" video through libavformat and libavcodec.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MakeAviCtrl.cpp
)
target_link_libraries(VyrSystemW64 PRIVATE KwFfmpeg)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/MakeAviCtrlTest.cpp
)
# First frames of movie events: ".avi" through the HQ reader, ".mov"
# through the movie host client (decoding in this process for now).
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MovieFirstFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../output/QtHostClient.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/MovieFirstFrameTest.cpp
)
