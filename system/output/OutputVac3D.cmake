# The board-3D output: the window output's renderer and effects drawing
# into the board's lines through the board part.
target_sources(VyrSystemW64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/KwOutputInterfaceVac3D.cpp)
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/KwOutputInterfaceVac3DTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PlayoutSoakTest.cpp)
# The playout soak's ten virtual minutes of the four layers, a minute or
# more of wall time: in the test run, started before the others so that it
# does not end the run alone.
add_test(NAME system.playout.soak COMMAND system_tests --gtest_also_run_disabled_tests
  --gtest_filter=PlayoutSoak.DISABLED_FourLayersAt480iTenVirtualMinutesWithoutARepeat
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(system.playout.soak PROPERTIES LABELS system COST 100000 TIMEOUT 1500)
# The same through the four engines, about twice as long: run only under
# the soak label (scripts/test -L soak).
add_test(NAME soak.playout COMMAND system_tests --gtest_also_run_disabled_tests
  --gtest_filter=PlayoutSoak.DISABLED_FourEnginesAt480iTenVirtualMinutesWithoutARepeat
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(soak.playout PROPERTIES LABELS soak TIMEOUT 2400)
