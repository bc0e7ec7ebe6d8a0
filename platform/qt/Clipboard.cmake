# The desktop clipboard behind the platform's clipboard entry.
target_sources(KwPlatformQt PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Clipboard.cpp)
target_link_libraries(KwPlatformQt PRIVATE Qt6::Gui)
target_sources(platform_qt_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/ClipboardTest.cpp)
