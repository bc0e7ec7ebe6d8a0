# The controller's pictures (view composite, save and print pictures),
# autotext and text replacement; its selection and hit tests; the edits of
# the selection (moves, order, slides, stepping).
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlComposite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeptScratch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlSelect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlMove.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlSlide.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerCtrlStep.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlCompositeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KeptScratchTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlSelectTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlMoveTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlSlideTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerCtrlStepTest.cpp
)
