# The process's command line as one text: quoting and splitting.
target_sources(KwPlatform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp ${CMAKE_CURRENT_LIST_DIR}/ParentProcess.cpp)
target_sources(platform_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/CommandLineTest.cpp)
