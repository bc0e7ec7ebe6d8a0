# The per-layer scenes of layer captions, played inside the caption output
# object.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/OutputLayerCapto.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputLayerCaptoScene.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/OutputLayerCaptoTest.cpp
)
