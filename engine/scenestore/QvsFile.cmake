# The scene writer object: the file set of an address, the 3D render
# channels and lock, the save lock and file operations, the object list.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QvsFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvsFileOps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvsObjectList.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_SOURCE_DIR}/engine/tests/QvsFileTest.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/QvsFileOpsTest.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/QvsObjectListTest.cpp
)
# A second process that holds a scene's save lock for the lock tests.
add_executable(engine_qvs_lock_peer ${CMAKE_SOURCE_DIR}/engine/tests/QvsLockPeer.cpp)
target_link_libraries(engine_qvs_lock_peer PRIVATE CptBoardEng64)
add_dependencies(engine_tests engine_qvs_lock_peer)
# The image files of a caption and the 3D captions of the scene store.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QvsFileImages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvsFile3D.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvsFile3DRender.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_SOURCE_DIR}/engine/tests/QvsFileImagesTest.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/QvsFile3DTest.cpp
)
