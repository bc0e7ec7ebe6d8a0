target_sources(KwPlatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/File.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WinPath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderNameCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileIni.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SafeWrite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Archive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileMapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TempFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderSwitch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlainFile.cpp
)
target_sources(platform_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/FileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/ArchiveTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/WinPathTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/RegistryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/SafeWriteTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/ShellFilesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/FolderSwitchTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/HeldTempTest.cpp
)
# Files in memory.
target_sources(KwPlatform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/MemFile.cpp)
target_sources(platform_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/MemFileTest.cpp)
