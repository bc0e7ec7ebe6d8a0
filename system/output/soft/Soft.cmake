# The software renderer behind the output interfaces' 3D seam.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwSoftRender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwSoftScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwSoftSceneChange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwSoftRenderCtrl2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwSoftSceneCtrl2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwSoftRender2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwSoftPicture.cpp
)
# The software render library 2's preview hands its pictures on through a
# window's GL surface, as the library's does.
find_package(OpenGL REQUIRED)
target_link_libraries(VyrSystemW64 PRIVATE KwPlatformGL OpenGL::GL)
# Its scope is the render library's own signal monitor (a private copy).
target_link_libraries(VyrSystemW64 PRIVATE Lumora3DRenderKit)
# Texture pages handed over with MemReleaseMode_Free go back to the 3D
# library's allocator.
target_link_libraries(VyrSystemW64 PRIVATE Lumora3DCommon)
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../tests/KwSoftRenderTest.cpp)
# Compared with the render library 2's own render control on Mesa.
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../tests/KwSoftSceneChangeTest.cpp)
target_link_libraries(system_tests PRIVATE KwGLTestSupport OpenGL::GL)
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../tests/KwSoftSceneCtrl2Test.cpp)
# The SHD output's conversion into the board's formats. Its vector form is
# compared bit for bit with the reference: no fused multiply-adds.
target_sources(VyrSystemW64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/KwSoftShdConvert.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/KwSoftShdConvert.cpp PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")
find_package(hwy REQUIRED)
target_link_libraries(VyrSystemW64 PRIVATE hwy::hwy)
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../tests/KwSoftShdConvertTest.cpp)
