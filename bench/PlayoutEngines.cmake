# bench_playout_soak_engines: the 4K playout goal through four playout
# engines on the board-3D device (scripts/bench playout-soak engines [seconds]).
if(TARGET VyrSystemW64 AND TARGET KwXMio64)
  add_executable(bench_playout_soak_engines ${CMAKE_CURRENT_LIST_DIR}/PlayoutEnginesBench.cpp)
  target_include_directories(bench_playout_soak_engines PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_playout_soak_engines PRIVATE VyrSystemW64 KwVac64 KwXMio64 KwVirtualBoard KWDrawW64
                        KwPlatform Lumora3DCommon)
endif()
