# The programme and broadcast editors: the tab pages' rules on models
# without Qt, and their windows.
target_sources(QvsScSelect PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/QvsPageModel.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/ProgramTabPage4Model.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/ProgramTabPageModels.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/ProgramTabPage5Model.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/ProgramTabPage6Model.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/ItemLinkUpdate.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/QvsBroadcastWriter.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/QvsProgressOfDialog.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/QvsTabPage.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/ProgramTabPage4.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/ProgramTabPages.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/ProgramTabPages56.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/MakeWaitDlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/CopyConflictBox.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/NextTitleDlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/MakeProgram.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/MakeProgramData.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/MakeProgramWrite.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/MakeBroadcast.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/MakeOaDate.cpp)
target_sources(programme_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgramTabPage4ModelTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgramTabPageModelsTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgramTabPage56ModelTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/ItemLinkUpdateTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsBroadcastWriterTest.cpp)
if(Qt6Test_FOUND)
  target_sources(programme_tests PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgramTabPage4Test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgramTabPagesTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgramTabPages56Test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgrammeSmallDialogsTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/NextTitleDlgTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/MakeProgramTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/MakeBroadcastTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/MakeOaDateTest.cpp)
endif()
