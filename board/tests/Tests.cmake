target_sources(board_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VirtualMachineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualClockTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VbPoolTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VbSurfaceCopyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VbAudioTest.cpp
)
