# The package pane: package folders, their list and lock, and the pane's
# folder and package views.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PackageFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PackagePane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PackageEntryCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PackageOutput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PackageOutputDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PackageRegister.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PackageRegisterDialogs.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PackageFolderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PackagePaneTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PackageEntryCommandsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PackageRegisterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PackageRegisterDialogsTest.cpp)
add_dependencies(editor_tests platform_ipc_peer)
