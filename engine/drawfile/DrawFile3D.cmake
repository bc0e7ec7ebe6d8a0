# The draw file's 3D layer lines, the 3D lines of objects, the timer lines
# and the 3D object lines.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QvoFile3D.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFile3DObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileTimer.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFile3DTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileTimerTest.cpp
)
