# The scene store's shared files: the playlist page lock, the block record
# files with the free-address search, work orders and render requests. No
# Qt: the editor links it, and programmes without windows can.
add_library(CptBoardStoreFiles STATIC
  ${CMAKE_CURRENT_LIST_DIR}/QvsScLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWFileDBAccess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VyrWorkspec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UVADBAccess.cpp)
target_include_directories(CptBoardStoreFiles PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(CptBoardStoreFiles PUBLIC KwPlatform PRIVATE VyrSystemW64)
if(TARGET CptBoardEditor)
  target_link_libraries(CptBoardEditor PUBLIC CptBoardStoreFiles)
endif()
if(TARGET editor_tests)
  target_sources(editor_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../tests/QvsScLockTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/KWFileDBAccessTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/StoreWorkstationsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/VyrWorkspecTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/UVADBAccessTest.cpp)
  target_link_libraries(editor_tests PRIVATE CptBoardStoreFiles)
  # A second workstation reserving addresses, and one holding a page lock.
  add_executable(editor_store_peer ${CMAKE_CURRENT_LIST_DIR}/../tests/StorePeer.cpp)
  target_link_libraries(editor_store_peer PRIVATE CptBoardStoreFiles)
  add_dependencies(editor_tests editor_store_peer platform_ipc_peer)
endif()
# The scene-store dialogs: the open and save form and the address list.
if(TARGET CptBoardEditor)
  target_sources(CptBoardEditor PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/QvsListDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QvsDlg.cpp)
endif()
if(TARGET editor_tests)
  target_sources(editor_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/QvsDialogsTest.cpp)
endif()
