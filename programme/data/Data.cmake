# The data layer includes no Qt header: its engine and programme operations
# run on worker threads and in fuzz targets.
target_sources(QvsScSelect PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/data/QvsTables.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/QvsFiles.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/QvsBroadcastSwitch.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/ScSkinSettings.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/QvsScSelectInit.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/QvsScSelectOpen.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/QvsTextFiles.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/QVSProgramDataEnv.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/QvsScData.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/SortStringArray.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/ItemCoopeRation.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/SchLinkData.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/QvsScheduleLinks.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/QvsProgramJobs.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/QvsProgramList.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/QvsMakeBroadcast.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/QvsProgramCopy.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/QvsAutoBroadcast.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/QvsScSelectMain.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/QvsOrderDbPasses.cpp)
target_sources(programme_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsTablesTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsFilesTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsBroadcastSwitchTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsScSelectInitTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsScSelectOpenTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/QVSProgramDataEnvTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsScDataTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/ItemCoopeRationTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsProgramJobsTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsProgramCopyTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsAutoBroadcastTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsScSelectMainTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsOrderDbPassesTest.cpp)
# Another terminal of the store: holds lock files, adds programme records.
add_executable(ProgrammePeer ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgrammePeer.cpp)
target_link_libraries(ProgrammePeer PRIVATE QvsScSelect)
add_dependencies(programme_tests ProgrammePeer)
# The order-status files go through the scene store's record class, built
# for the programme library.
if(TARGET CptBoardStoreFiles)
  target_link_libraries(QvsScSelect PUBLIC CptBoardStoreFiles)
endif()
