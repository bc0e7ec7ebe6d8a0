# Clipboard captures in the image cache.
target_sources(CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CashClipboard.cpp)
target_sources(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests/CashClipboardTest.cpp)
