# The scene's pictures and picture filters, export images and step
# thumbnails, the draw file and the image pack of a save.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QvsFileImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvsFileExport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvsFilePack.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_SOURCE_DIR}/engine/tests/QvsFileImageTest.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/QvsFileExportTest.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/QvsFilePackTest.cpp
)
