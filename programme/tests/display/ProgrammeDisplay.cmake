# The library's windows on the display suite (editor/tests/display/): a
# small program <Name>Show shows one window of the library and reports its
# controls' places through HostProgram.h; its test joins
# editor_display_tests and finds the program by the definition given.
# Without X11 and XTest (no display suite) a call adds nothing.
#   kw_programme_display_host(MonthCalendarShow MonthCalendarDisplayTest.cpp KW_MONTH_CALENDAR_SHOW_PATH)
find_package(X11)
function(kw_programme_display_host target test definition)
  if(NOT (X11_FOUND AND X11_Xtst_FOUND AND TARGET editor_display_tests))
    return()
  endif()
  add_executable(${target} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${target}.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  # CptBoardControls: HostProgram.h's layout units. X11::xcb: the program
  # asks the server where its window shows.
  target_link_libraries(${target} PRIVATE QvsScSelect CptBoardControls X11::xcb)
  kw_test_code(${target})
  set_property(GLOBAL APPEND PROPERTY KW_DISPLAY_HOSTS ${target})
  target_sources(editor_display_tests PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${test})
  add_dependencies(editor_display_tests ${target})
  # Source properties belong to a directory: set them where the test
  # program is made.
  set_property(SOURCE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${test} TARGET_DIRECTORY editor_display_tests APPEND
    PROPERTY COMPILE_DEFINITIONS ${definition}="$<TARGET_FILE:${target}>"
    KW_DISPLAY_OUTPUT_DIR="${CMAKE_BINARY_DIR}/Testing/display")
endfunction()
kw_programme_display_host(ListCtrlShow ListCtrlDisplayTest.cpp KW_LIST_CTRL_SHOW_PATH)
kw_programme_display_host(ScSelectControlsShow ScSelectControlsDisplayTest.cpp KW_SC_SELECT_CONTROLS_SHOW_PATH)
kw_programme_display_host(ComboCtrlShow ComboCtrlDisplayTest.cpp KW_COMBO_CTRL_SHOW_PATH)
kw_programme_display_host(ProgrammeDialogsShow ProgrammeDialogsDisplayTest.cpp KW_PROGRAMME_DIALOGS_SHOW_PATH)
kw_programme_display_host(NextTitleDlgShow NextTitleDlgDisplayTest.cpp KW_NEXT_TITLE_DLG_SHOW_PATH)
kw_programme_display_host(ProgrammeDialogShow ProgrammeDialogDisplayTest.cpp KW_PROGRAMME_DIALOG_SHOW_PATH)
kw_programme_display_host(BroadcastDialogsShow BroadcastDialogsDisplayTest.cpp KW_BROADCAST_DIALOGS_SHOW_PATH)
kw_programme_display_host(ProgrammeSelectShow ProgrammeSelectDisplayTest.cpp KW_PROGRAMME_SELECT_SHOW_PATH)
kw_programme_display_host(PlaylistSelectShow PlaylistSelectDisplayTest.cpp KW_PLAYLIST_SELECT_SHOW_PATH)
kw_programme_display_host(DateSelectShow DateSelectDisplayTest.cpp KW_DATE_SELECT_SHOW_PATH)
