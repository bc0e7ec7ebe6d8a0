# The application layer's shell pieces: process, shell and file utilities,
# the waits that keep the editor painting, default draw attributes, event
# page lists, the splash window, the About box, the application commands,
# the tag hand-off and the movie-drop tests.
set(KW_CPTBOARD_FILE_VERSION "5.0.0.1")
set(KW_CPTBOARD_INTERNAL_NAME "CptBoard")
set(KW_CPTBOARD_LEGAL_COPYRIGHT "Copyright (C) KW Caption developers")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/app/VersionInfo.h.in
  ${CMAKE_CURRENT_BINARY_DIR}/app/VersionInfo.h @ONLY)
target_include_directories(CptBoardEditor PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/app)
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/app/AppUtilities.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/PaintingWait.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/DefaultDrawInfo.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/EventExData.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/ReelhouseInfo.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/TagSelect.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/SplashWnd.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/AboutDlg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/AppCommands.cpp)
target_link_libraries(CptBoardEditor PUBLIC ${CMAKE_DL_LIBS})

# The stand-in for every program the editor starts: it records its
# arguments and exits with the code the test asks for.
add_executable(editor_fake_tool ${CMAKE_CURRENT_SOURCE_DIR}/tests/FakeTool.cpp)
add_dependencies(editor_tests editor_fake_tool)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/FakeToolSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/AppUtilitiesTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/DefaultDrawInfoTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/EventExDataTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/ReelhouseInfoTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/TagSelectTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/AboutSplashTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/AppCommandsTest.cpp)
add_library(editor_test_psplugin MODULE ${CMAKE_CURRENT_SOURCE_DIR}/tests/TestPsPlugin.cpp)
add_dependencies(editor_tests editor_test_psplugin)
