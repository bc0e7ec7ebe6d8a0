# bench_QvsOrderDbPasses: the broadcast delete's user pass over a user
# database file of 20,000 records, beside reading, compacting and writing
# that file once in the same run.
if(TARGET QvsScSelect AND TARGET benchmark::benchmark)
  add_executable(bench_QvsOrderDbPasses ${CMAKE_CURRENT_LIST_DIR}/QvsOrderDbPassesBench.cpp)
  target_link_libraries(bench_QvsOrderDbPasses PRIVATE QvsScSelect benchmark::benchmark)
endif()
