# The output control's logged wrappers over the 3D render library 2.
target_link_libraries(VyrSystemW64 PUBLIC Lumora3DRender2)
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Plumo3D.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Plumo3DMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Plumo3DOutputCtrls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Plumo3DRenderCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Plumo3DSceneCtrl.cpp
)
# The recording stand-in for the render library 2 is compiled once for
# every test program that takes it (it cost some 4 s each time) and for
# the direct output's benchmark, whose timed hand-over runs through it: it
# keeps the libraries' optimisation.
add_library(system_fake_render2 STATIC ${CMAKE_CURRENT_LIST_DIR}/../tests/FakeLumora3DRender2.cpp)
target_link_libraries(system_fake_render2 PUBLIC Lumora3DRender2 Lumora3DCommon GTest::gtest Threads::Threads)
target_link_libraries(system_tests PRIVATE system_fake_render2)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/Lumora3DRender2Test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/Plumo3DMainTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/Plumo3DOutputCtrlsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/Plumo3DSceneCtrlTest.cpp
)
