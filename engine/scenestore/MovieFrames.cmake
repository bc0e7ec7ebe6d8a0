# Single frames of movie files, for the movie objects' pictures; the movie
# host behind them is replaceable.
target_sources(CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/MovieFrames.cpp)
# The movie host bridge behind the ".mov" loaders.
target_sources(CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/QtHostBridge.cpp)
# The bridge's tests start the real host from bin/ and a scripted one,
# named as the real one, from a folder of its own.
add_executable(fake_qthost ${CMAKE_CURRENT_LIST_DIR}/../tests/FakeQtHost.cpp)
target_link_libraries(fake_qthost PRIVATE qthost_requests KwPlatform)
set_target_properties(fake_qthost PROPERTIES OUTPUT_NAME OvrinQtHost RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/fake_qthost)
add_dependencies(engine_tests fake_qthost OvrinQtHost)
target_sources(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/QtHostBridgeTest.cpp)
