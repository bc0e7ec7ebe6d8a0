# The programme and broadcast editors: the tab pages' rules on models
# without Qt, and their windows.
target_sources(QvsScSelect PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/QvsPageModel.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/ProgramTabPage4Model.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/ProgramTabPageModels.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/QvsTabPage.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/ProgramTabPage4.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editors/ProgramTabPages.cpp)
target_sources(programme_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgramTabPage4ModelTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgramTabPageModelsTest.cpp)
if(Qt6Test_FOUND)
  target_sources(programme_tests PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgramTabPage4Test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/ProgramTabPagesTest.cpp)
endif()
