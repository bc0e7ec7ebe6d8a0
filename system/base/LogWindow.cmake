# The image-output message belongs to the system library itself, which
# hands frames of the 2D library to other programs.
target_sources(VyrSystemW64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/VyrMessage.cpp)
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/VyrMessageTest.cpp)

# The receiving program of the two-process image-output tests.
add_executable(system_message_peer ${CMAKE_CURRENT_LIST_DIR}/../tests/VyrMessagePeer.cpp)
target_link_libraries(system_message_peer PRIVATE VyrSystemW64)
add_dependencies(system_tests system_message_peer)

# The log window, in a part of its own so that the system library itself
# stays free of Qt widgets. Loading it gives the log its window.
find_package(Qt6 COMPONENTS Widgets Test)
if(Qt6Widgets_FOUND AND Qt6Test_FOUND AND TARGET KwPlatformQt)
  kw_shared_library(VyrSystemW64Ui)
  target_sources(VyrSystemW64Ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ui/LogDebugDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/SystemUi.cpp)
  target_link_libraries(VyrSystemW64Ui PUBLIC VyrSystemW64 KwPlatformQt PRIVATE Qt6::Widgets)

  kw_test_program(system_ui_tests system)
  target_sources(system_ui_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/LogDebugDlgTest.cpp)
  target_link_libraries(system_ui_tests PRIVATE VyrSystemW64Ui Qt6::Widgets Qt6::Test)
endif()
