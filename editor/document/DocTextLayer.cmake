# The document's text attribute, text layout and layer commands, with the
# boxes they ask with and the text-processing dialog's seam.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDocTextAttr.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDocTextLayout.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/CptDrawDocLayer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document/DocTextBoxes.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/DocTextBoxOperator.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/DocTextLayerTest.cpp)
