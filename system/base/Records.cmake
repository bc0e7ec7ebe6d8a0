target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VyrRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VyrRecordFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptEnvFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptSystemEnv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VyrEventKind.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/VyrRecordFilesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptEnvFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptSystemEnvTest.cpp
)
