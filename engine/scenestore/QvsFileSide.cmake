# The scene's side files, the layer record and take count of a layer-step
# caption, and the checks before a save.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QvsFileSide.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvsFileSideLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvsFileCheck.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_SOURCE_DIR}/engine/tests/QvsFileSideTest.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/QvsFileSideLayerTest.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/QvsFileCheckTest.cpp
)
