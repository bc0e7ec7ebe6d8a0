# The board-3D output: the window output's renderer and effects drawing
# into the board's lines through the board part.
target_sources(VyrSystemW64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/KwOutputInterfaceVac3D.cpp)
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/KwOutputInterfaceVac3DTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PlayoutSoakTest.cpp)
