# The editor's start-up and shut-down, single instance, open requests, the
# process-wide objects and the string table; the program CptBoard.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/app/AppStatics.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/AppMenus.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/AppStrings.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/TagIni.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/CptDrawAppMain.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/CptDrawAppBoxes.cpp)
add_executable(CptBoard ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(CptBoard PRIVATE CptBoardEditor KwPlatformQt Qt6::Widgets)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/DocViewTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/MenuTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/AppStartTest.cpp)
add_dependencies(editor_tests CptBoard)
