# The software renderer behind the output interfaces' 3D seam.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwSoftRender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwSoftScene.cpp
)
# Texture pages handed over with MemReleaseMode_Free go back to the 3D
# library's allocator.
target_link_libraries(VyrSystemW64 PRIVATE Lumora3DCommon)
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../tests/KwSoftRenderTest.cpp)
