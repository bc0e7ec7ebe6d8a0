# The output-interface contract: the base of every output, its logged 3D
# calls and the uses of the movie host bridge.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwOutputInterface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwOutputInterface3D.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwOutputInterfaceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwOutputInterface3DTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/OutputRendererTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwOutputPlacementTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwOutputSceneTest.cpp
)
# The tests' recording scene object frees texture pages as the 3D library does.
target_link_libraries(system_tests PRIVATE Lumora3DCommon)
# The 3D placement of output pictures and the 3D scene control of an output.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwOutputPlacement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwOutputScene.cpp
)
# The outputs' loader cases load the real render library from a program
# folder of their own.
add_dependencies(system_tests Lumora3DRender)
# A window output's pictures are read back from its window's presenter.
target_link_libraries(system_tests PRIVATE KwPlatformGL)
kw_file_definitions(KW_RENDER_LIBRARY="$<TARGET_FILE:Lumora3DRender>"
  ${CMAKE_CURRENT_LIST_DIR}/../tests/OutputRendererTest.cpp)
