# bench_QvsSelectLists: the programme selection window's programme list
# rebuilt over a store of programmes, beside reading the same files once
# with plain calls in the same run.
if(TARGET QvsScSelect AND TARGET benchmark::benchmark)
  add_executable(bench_QvsSelectLists ${CMAKE_CURRENT_LIST_DIR}/QvsSelectListsBench.cpp)
  target_link_libraries(bench_QvsSelectLists PRIVATE QvsScSelect benchmark::benchmark)
endif()
