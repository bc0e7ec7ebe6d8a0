# The board-3D output: the window output's renderer and effects drawing
# into the board's lines through the board part.
target_sources(VyrSystemW64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/KwOutputInterfaceVac3D.cpp)
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/KwOutputInterfaceVac3DTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PlayoutSoakTest.cpp)
# The playout soak's ten virtual minutes of the four layers, three minutes
# of wall time on a loaded machine, run under the soak label only
# (scripts/test -L soak): past what the test run's forty virtual seconds
# show (no frame repeated or missing, every cycle's effects ended and its
# scene objects released, no thread left), they bound the resident size
# after the first minute.
add_test(NAME system.playout.soak COMMAND system_tests --gtest_also_run_disabled_tests
  --gtest_filter=PlayoutSoak.DISABLED_FourLayersAt480iTenVirtualMinutesWithoutARepeat
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(system.playout.soak PROPERTIES LABELS soak TIMEOUT 1500)
# The same through the four engines, about twice as long: run only under
# the soak label (scripts/test -L soak).
add_test(NAME soak.playout COMMAND system_tests --gtest_also_run_disabled_tests
  --gtest_filter=PlayoutSoak.DISABLED_FourEnginesAt480iTenVirtualMinutesWithoutARepeat
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(soak.playout PROPERTIES LABELS soak TIMEOUT 2400)
