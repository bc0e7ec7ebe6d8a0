# The timer displays of the window and board outputs.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwOutputTimerWnd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwOutputTimerVac.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwOutputTimerWndTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwOutputTimerVacTest.cpp
)
