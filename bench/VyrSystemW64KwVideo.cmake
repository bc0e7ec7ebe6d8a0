# bench_VyrSystemW64KwVideo: a loaded caption's picture converted to the
# output size, beside the resampling and smoothing calls it is made of; an
# engine's request round trip and its construction.
if(TARGET VyrSystemW64)
  add_executable(bench_VyrSystemW64KwVideo ${CMAKE_CURRENT_LIST_DIR}/KwVideoResizeBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KwVideoEngineBench.cpp)
  target_include_directories(bench_VyrSystemW64KwVideo PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_VyrSystemW64KwVideo PRIVATE VyrSystemW64 benchmark::benchmark)
endif()
