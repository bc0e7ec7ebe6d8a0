# The draw-file converter: reads, edits and writes draw files without the
# drawing engine.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QvoConvert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoConvertObjects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoConvertItems.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoConvertTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoConvertDecorations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoConvertLayers.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoConvertTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoConvertObjectsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoConvertItemsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoConvertTextsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoConvertDecorationsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoConvertLayersTest.cpp
)
