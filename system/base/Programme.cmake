# Programme list, lock files, programme-management paths, take counts and
# the machine lock.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ProgramListData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QvsFileLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWCommon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CalcTakeCount.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CGLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Render3DService.cpp
)
# The output renderer's choice asks the GL which rasteriser it is.
target_link_libraries(VyrSystemW64 PRIVATE KwPlatformGL)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvsFileLockTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CGLockTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CalcTakeCountTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ProgramListDataTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KWCommonTest.cpp
)
