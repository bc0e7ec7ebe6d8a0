# The display suite: the real CptBoard on Xvfb with openbox and the xcb
# platform, driven by real input events (XTest), the window tree and the
# screen read back. Label "display".
find_package(X11)
if(X11_FOUND AND X11_Xtst_FOUND)
  kw_test_program(editor_display_tests display)
  target_sources(editor_display_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/XSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CptBoardDisplayTest.cpp)
  target_link_libraries(editor_display_tests PRIVATE KwPlatform Qt6::Gui X11::X11 X11::Xtst)
  add_dependencies(editor_display_tests CptBoard)
  kw_file_definitions(KW_CPTBOARD_PATH="$<TARGET_FILE:CptBoard>"
    ${CMAKE_CURRENT_LIST_DIR}/CptBoardDisplayTest.cpp)
  kw_file_definitions(KW_DISPLAY_OUTPUT_DIR="${CMAKE_BINARY_DIR}/Testing/display"
    ${CMAKE_CURRENT_LIST_DIR}/CptBoardDisplayTest.cpp)
  # The decoration editor in a window of its own, for the test that drives it.
  add_executable(editor_decorate_host ${CMAKE_CURRENT_LIST_DIR}/DecorateHost.cpp)
  target_include_directories(editor_decorate_host PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(editor_decorate_host PRIVATE CptBoardEditor KwPlatformQt Qt6::Widgets)
  target_sources(editor_display_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DecorateDisplayTest.cpp)
  add_dependencies(editor_display_tests editor_decorate_host)
  kw_file_definitions(KW_DECORATE_HOST_PATH="$<TARGET_FILE:editor_decorate_host>"
    ${CMAKE_CURRENT_LIST_DIR}/DecorateDisplayTest.cpp)
  kw_file_definitions(KW_DISPLAY_OUTPUT_DIR="${CMAKE_BINARY_DIR}/Testing/display"
    ${CMAKE_CURRENT_LIST_DIR}/DecorateDisplayTest.cpp)
endif()
# A window of the editor in a program of its own (PROGRAM.cpp beside this
# file) and the display test that drives it, which finds the program
# through PATH_DEFINE.
function(kw_display_program PROGRAM TEST PATH_DEFINE)
  if(NOT (X11_FOUND AND X11_Xtst_FOUND))
    return()
  endif()
  add_executable(${PROGRAM} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${PROGRAM}.cpp)
  target_link_libraries(${PROGRAM} PRIVATE CptBoardEditor)
  set(test_file ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${TEST})
  target_sources(editor_display_tests PRIVATE ${test_file})
  add_dependencies(editor_display_tests ${PROGRAM})
  kw_file_definitions(${PATH_DEFINE}="$<TARGET_FILE:${PROGRAM}>" ${test_file})
  kw_file_definitions(KW_DISPLAY_OUTPUT_DIR="${CMAKE_BINARY_DIR}/Testing/display" ${test_file})
endfunction()

# The filter editor and its stage dialogs.
kw_display_program(FilterEditorShow FilterDialogDisplayTest.cpp KW_FILTER_SHOW_PATH)
# The effect dialog and the caption-wide effect settings.
kw_display_program(EffectDialogShow EffectDialogDisplayTest.cpp KW_EFFECT_SHOW_PATH)
# The autotext item and target dialogs.
kw_display_program(AutotextShow AutotextDisplayTest.cpp KW_AUTOTEXT_SHOW_PATH)
# The text processing and texture dialogs.
kw_display_program(ToolDialogsShow ToolDialogsDisplayTest.cpp KW_TOOL_DIALOGS_SHOW_PATH)
