# CptBoardEditor: the editor's application shell, document and view, linked
# by the program CptBoard and by the tests. The application object, its
# registry profile, window-position files and edit locks.
add_library(CptBoardEditor STATIC)
target_include_directories(CptBoardEditor PUBLIC ${PROJECT_SOURCE_DIR})
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/app/CptDrawApp.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/CptDrawAppProfile.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/CptDrawAppCustom.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/RegTextFile.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/WindowPosFile.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/EditLock.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/DeleteFileRetry.cpp)
target_link_libraries(CptBoardEditor PUBLIC CptBoardControls CptBoardEng64)
target_link_libraries(editor_tests PRIVATE CptBoardEditor)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/CptDrawAppProfileTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/WindowPosFileTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/EditLockTest.cpp)
