# A folder switch of a saved address's set: the files staged, synced and
# switched in, and the old set put aside for removal.
if(TARGET KwPlatform)
  add_executable(bench_KwPlatformFolderSwitch ${CMAKE_CURRENT_LIST_DIR}/KwPlatformFolderSwitchBench.cpp)
  target_link_libraries(bench_KwPlatformFolderSwitch PRIVATE KwPlatform benchmark::benchmark)
endif()
