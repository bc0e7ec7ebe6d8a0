target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwTextFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VyrFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VyrLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VyrSystemW64.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwTextFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/VyrFilesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/VyrLogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/VyrSystemW64Test.cpp
)
