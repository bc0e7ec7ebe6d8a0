# bench_OVRINCaptoConnector: the video-editor plug-in's conversion of one
# rendered 1920 x 1080 frame into the host's colour rows and alpha plane,
# beside a memcpy of the same frame.
if(TARGET OVRINCaptoConnectorCore)
  add_executable(bench_OVRINCaptoConnector ${CMAKE_CURRENT_LIST_DIR}/OVRINCaptoConnectorBench.cpp)
  target_include_directories(bench_OVRINCaptoConnector PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_OVRINCaptoConnector PRIVATE OVRINCaptoConnectorCore benchmark::benchmark)
endif()
