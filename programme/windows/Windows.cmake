# The selection windows and their small dialogs.
target_sources(QvsScSelect PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/ProgressDialog.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/DateSelectDlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/QvsCopyDeleteEngine.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/QvsEngineUi.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/QvsHistoryCleanup.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/QvsSelectWindowFactory.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/QvsOwnMessageBox.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/ProgrammeSelectWindow.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/ProgrammeSelectLists.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/ProgrammeNameSearch.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/ProgrammeSelectOpen.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/ProgrammeTemplates.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/FileSelectTx.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/FileSelectAbc.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/SystemSelect.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/QvsDriveTypes.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/FileSelect.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/FileSelectOps.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/FileSelectDate.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/FileSelectDateOps.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/SortProgram.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/FindProgramDialog.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/ProgrammeCopyDlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/BroadcastCopyDlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/BroadcastCopy.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/ProgrammeSelectOps.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/ProgrammeSelectDates.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/ProgrammeSelectStatic.cpp)
target_sources(programme_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsWindowAccessorsTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsCopyDeleteEngineTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsHistoryCleanupTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgrammeSelectOpsTest.cpp)
if(Qt6Test_FOUND)
  target_sources(programme_tests PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgressDialogTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/DateSelectDlgTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsEngineUiTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgrammeSelectWindowTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/FileSelectTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/FileSelectDateTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/FileSelectDateOpsTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgrammeSelectListsTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgrammeSelectOpenTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgrammeCopyDlgTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/BroadcastCopyDlgTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/BroadcastCopyTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgrammeOperationsTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgrammeSelectDatesTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgrammeSelectStaticTest.cpp)
endif()
# The date picker's tests end its modal run through the control kit's
# dialog.
target_link_libraries(programme_tests PRIVATE CptBoardControls)
