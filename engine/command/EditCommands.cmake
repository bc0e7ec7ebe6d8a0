# The layer, selection, arrangement and text-editing commands of the
# command object, and the cropping-setting dialog they bind.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawCommandLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawCommandLayer3D.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawCommandSelect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawCommandText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawCommandCropping.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawCommandLayerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawCommandSelectTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawCommandTextTest.cpp
)
target_link_libraries(CptBoardEng64 PRIVATE ${CMAKE_DL_LIBS})
