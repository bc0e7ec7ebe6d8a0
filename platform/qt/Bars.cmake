# The framework's tool bars, drop-down bars and docking panes over Qt.
target_sources(KwPlatformQt PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Bars.cpp)
target_sources(platform_qt_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/BarsTest.cpp)
