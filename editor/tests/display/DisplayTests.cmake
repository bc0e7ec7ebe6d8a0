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
# The filter editor and its stage dialogs in a window of their own.
if(X11_FOUND AND X11_Xtst_FOUND)
  add_executable(FilterEditorShow ${CMAKE_CURRENT_LIST_DIR}/FilterEditorShow.cpp)
  target_link_libraries(FilterEditorShow PRIVATE CptBoardEditor)
  target_sources(editor_display_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FilterDialogDisplayTest.cpp)
  add_dependencies(editor_display_tests FilterEditorShow)
  kw_file_definitions(KW_FILTER_SHOW_PATH="$<TARGET_FILE:FilterEditorShow>"
    ${CMAKE_CURRENT_LIST_DIR}/FilterDialogDisplayTest.cpp)
  kw_file_definitions(KW_DISPLAY_OUTPUT_DIR="${CMAKE_BINARY_DIR}/Testing/display"
    ${CMAKE_CURRENT_LIST_DIR}/FilterDialogDisplayTest.cpp)
endif()
# The hue, saturation and brightness dialog run on its own over a picture.
if(X11_FOUND AND X11_Xtst_FOUND)
  add_executable(ConvertHsbShow ${CMAKE_CURRENT_LIST_DIR}/ConvertHsbShow.cpp)
  target_link_libraries(ConvertHsbShow PRIVATE CptBoardEditor)
  target_sources(editor_display_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ConvertHsbDisplayTest.cpp)
  add_dependencies(editor_display_tests ConvertHsbShow)
  kw_file_definitions(KW_HSB_SHOW_PATH="$<TARGET_FILE:ConvertHsbShow>"
    ${CMAKE_CURRENT_LIST_DIR}/ConvertHsbDisplayTest.cpp)
  kw_file_definitions(KW_DISPLAY_OUTPUT_DIR="${CMAKE_BINARY_DIR}/Testing/display"
    ${CMAKE_CURRENT_LIST_DIR}/ConvertHsbDisplayTest.cpp)
endif()
# The arrow pad over a caption in the editor's frame.
if(X11_FOUND AND X11_Xtst_FOUND)
  add_executable(ArrowPadShow ${CMAKE_CURRENT_LIST_DIR}/ArrowPadShow.cpp)
  target_link_libraries(ArrowPadShow PRIVATE CptBoardEditor)
  target_sources(editor_display_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ArrowPadDisplayTest.cpp)
  add_dependencies(editor_display_tests ArrowPadShow)
  kw_file_definitions(KW_ARROW_SHOW_PATH="$<TARGET_FILE:ArrowPadShow>"
    ${CMAKE_CURRENT_LIST_DIR}/ArrowPadDisplayTest.cpp)
  kw_file_definitions(KW_DISPLAY_OUTPUT_DIR="${CMAKE_BINARY_DIR}/Testing/display"
    ${CMAKE_CURRENT_LIST_DIR}/ArrowPadDisplayTest.cpp)
endif()
