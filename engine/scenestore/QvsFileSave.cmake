# Saving a scene, the writers by caption kind, opening scenes and draw files.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QvsFileSave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvsFileKinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvsFileKind3D.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvsFileOpen.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_SOURCE_DIR}/engine/tests/QvsFileSaveTest.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/QvsFileSaveWholeTest.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/QvsFileSaveBytesTest.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/QvsFileOpenTest.cpp
)
