# The layers' 3D scene: building it from a layer's objects, the materials,
# textures and transitions, and the two texture filters.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Layer3D.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Layer3DObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Layer3DTexture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Layer3DMaterial.cpp
)
target_sources(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/Layer3DTest.cpp)
