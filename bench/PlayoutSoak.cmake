# bench_playout_soak: the 4K playout goal, a board-3D output of four layers
# rendered by the software renderer into the real-time virtual board on two
# cores (scripts/bench playout-soak [seconds]).
if(TARGET VyrSystemW64 AND TARGET KwXMio64)
  add_executable(bench_playout_soak ${CMAKE_CURRENT_LIST_DIR}/PlayoutSoakBench.cpp)
  target_include_directories(bench_playout_soak PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_playout_soak PRIVATE VyrSystemW64 KwVac64 KwXMio64 KwVirtualBoard KWDrawW64 KwPlatform
                        Lumora3DCommon)
endif()
