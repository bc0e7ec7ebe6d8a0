# bench_VyrSystemW64KwVideoRoad: a caption's counting and writing passes
# through a playout engine on the file device.
if(TARGET VyrSystemW64)
  add_executable(bench_VyrSystemW64KwVideoRoad ${CMAKE_CURRENT_LIST_DIR}/KwVideoRoadBench.cpp)
  target_include_directories(bench_VyrSystemW64KwVideoRoad PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_VyrSystemW64KwVideoRoad PRIVATE VyrSystemW64 benchmark::benchmark)
endif()
