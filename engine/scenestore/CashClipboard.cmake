# Clipboard captures in the image cache.
target_sources(CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CashClipboard.cpp)
target_sources(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests/CashClipboardTest.cpp)
# The capture of what a desktop program offers, through the Qt clipboard.
if(TARGET KwPlatformQt)
  find_package(Qt6 COMPONENTS Gui)
  kw_test_program(engine_qt_tests engine)
  target_sources(engine_qt_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests/CashClipboardQtTest.cpp)
  target_link_libraries(engine_qt_tests PRIVATE CptBoardEng64 KwPlatformQt Qt6::Gui)
endif()
