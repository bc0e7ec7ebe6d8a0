# Sockets, block messaging, update notifications and the online client.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BlSock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SockFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SockCl2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SockSv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwkSock2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptTCPIP.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnlineClient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwOnlineCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemoteTargets.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/BlSockTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/SockSvTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/SockFrameTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwkSock2Test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptTCPIPTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/OnlineClientTest.cpp
)
