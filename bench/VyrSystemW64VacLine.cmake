# bench_VyrSystemW64VacLine: the board line's per-frame hand-over and its
# next-picture refresh at UHD, beside a copy and a composite of one frame.
if(TARGET VyrSystemW64 AND TARGET KwVac64)
  add_executable(bench_VyrSystemW64VacLine ${CMAKE_CURRENT_LIST_DIR}/VacLineBench.cpp)
  target_include_directories(bench_VyrSystemW64VacLine PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_VyrSystemW64VacLine PRIVATE VyrSystemW64 KwVac64 KWDrawW64 benchmark::benchmark)
endif()
