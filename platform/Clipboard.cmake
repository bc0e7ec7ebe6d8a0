# The clipboard entry, its registered formats and the in-memory clipboard;
# the Qt clipboard is in qt/.
target_sources(KwPlatform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Clipboard.cpp)
target_sources(platform_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/ClipboardTest.cpp)
