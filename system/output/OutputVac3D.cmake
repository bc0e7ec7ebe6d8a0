# The board-3D output: the window output's renderer and effects drawing
# into the board's lines through the board part.
target_sources(VyrSystemW64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/KwOutputInterfaceVac3D.cpp)
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/KwOutputInterfaceVac3DTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PlayoutSoakTest.cpp)
# The playout soaks' ten virtual minutes take about two to two and a half
# minutes of wall time each: run only under the soak label (scripts/test -L soak).
add_test(NAME soak.playout COMMAND system_tests --gtest_also_run_disabled_tests
  --gtest_filter=PlayoutSoak.DISABLED_Four*TenVirtualMinutesWithoutARepeat
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(soak.playout PROPERTIES LABELS soak TIMEOUT 2400)
