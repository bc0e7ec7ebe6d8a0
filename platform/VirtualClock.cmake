# The virtual clock of the tests and the timed waits that follow the clock.
target_sources(KwPlatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VirtualClock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClockMutex.cpp
)
target_sources(platform_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/VirtualClockTest.cpp
)
