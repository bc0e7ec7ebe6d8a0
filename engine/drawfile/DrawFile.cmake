# The draw-file reader and writer CQvoFile: lines, fields, paths, the
# rescaling between canvas formats, the fill, decoration and filter lines,
# object and layer records, the document sections and whole documents.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QvoFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileChange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileFill.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileSections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvoFileDocument.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileChangeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileFillTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileObjectTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileSectionsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileLayerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileDocumentTest.cpp
)
# The system library's draw-file converter on files the engine wrote.
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoConvertOnEngineFilesTest.cpp
)
