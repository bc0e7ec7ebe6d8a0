# The image display control and the playout engine's windows, in the Qt
# part of the system library.
if(TARGET VyrSystemW64Ui)
  target_sources(VyrSystemW64Ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ImageStatic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VideoPreviewDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RenderDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RemoteDebugDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VideoDebugDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NextOutDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VyrPreviewDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlayoutWindowsQt.cpp)
  target_sources(system_ui_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/ImageStaticTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/PlayoutWindowsUiTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/PlayoutWindowsQtTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/VideoDebugDlgTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/VyrPreviewDlgTest.cpp)
endif()
# The preview dialog's sound test listens on the null sink.
if(TARGET system_ui_tests)
  target_link_libraries(system_ui_tests PRIVATE KwPlatformAudio)
endif()
