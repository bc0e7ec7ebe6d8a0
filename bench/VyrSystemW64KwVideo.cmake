# bench_VyrSystemW64KwVideo: a loaded caption's picture converted to the
# output size, beside the resampling and smoothing calls it is made of; an
# engine's request round trip and its construction; a board 2D connect on
# the virtual board.
if(TARGET VyrSystemW64 AND TARGET KwXMio64)
  add_executable(bench_VyrSystemW64KwVideo ${CMAKE_CURRENT_LIST_DIR}/KwVideoResizeBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KwVideoEngineBench.cpp)
  target_include_directories(bench_VyrSystemW64KwVideo PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_VyrSystemW64KwVideo PRIVATE VyrSystemW64 KwVac64 KwXMio64 KwVirtualBoard KwPlatform
                        benchmark::benchmark)
endif()
