# The board layer over the board front and the board line buffers of the
# output control.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PlumoVac.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VacLineCtrl.cpp
)
target_link_libraries(VyrSystemW64 PRIVATE KwVac64)
# The tests drive the board front on the virtual board.
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PlumoVacTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/VacLineCtrlTest.cpp
)
target_link_libraries(system_tests PRIVATE KwVac64 KwVirtualBoard)
# The next picture of a line in the window that shows it.
if(TARGET VyrSystemW64Ui)
  target_sources(system_ui_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/VacLineNextWindowTest.cpp)
endif()
# A line fed by the render library 2's hardware output on the virtual board;
# its scene paints with GL.
find_package(OpenGL REQUIRED)
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/VacLineRender2Test.cpp)
target_link_libraries(system_tests PRIVATE OpenGL::GL)
