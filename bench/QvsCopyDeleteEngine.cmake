# bench_QvsCopyDeleteEngine: a line folder of the largest broadcast copied
# and deleted by the selection windows' engine, beside std::filesystem's
# copy and remove_all of the same tree in the same run.
if(TARGET QvsScSelect AND TARGET benchmark::benchmark)
  add_executable(bench_QvsCopyDeleteEngine ${CMAKE_CURRENT_LIST_DIR}/QvsCopyDeleteEngineBench.cpp)
  target_link_libraries(bench_QvsCopyDeleteEngine PRIVATE QvsScSelect benchmark::benchmark)
endif()
