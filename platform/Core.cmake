# Types, strings, formatting, code pages and clock.
target_sources(KwPlatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CString.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DebugOutput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThreadName.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThreadPriority.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RowSplitter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComputerName.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CrtNumbers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Uuid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Allocator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HugePages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameBlocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameRows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FramePasses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NumberPattern.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DibTarget.cpp
)

target_sources(platform_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/CStringTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/FormatTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/CodePageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/GeometryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/ClockTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/NamesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/CrtNumbersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/UuidTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/ThreadSyncTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/AllocatorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/FrameBlocksTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/FrameRowsTest.cpp
)
