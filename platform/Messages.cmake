# Message targets, shared memory, named locks and processes; the Qt
# adapter builds its own small library in qt/.
target_sources(KwPlatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NamedSegment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SharedMemory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NamedSync.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageTransport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageTarget.cpp
)
target_link_libraries(KwPlatform PRIVATE rt)
target_sources(platform_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/MessageTargetTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/SharedMemoryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/NamedSyncTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/ProcessTest.cpp
)

# The other process of the two-process tests, built beside the tests.
add_executable(platform_ipc_peer ${CMAKE_CURRENT_LIST_DIR}/tests/IpcPeer.cpp)
target_link_libraries(platform_ipc_peer PRIVATE KwPlatform)
add_dependencies(platform_tests platform_ipc_peer)

add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/qt ${CMAKE_CURRENT_BINARY_DIR}/qt)
