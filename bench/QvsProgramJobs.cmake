# bench_QvsProgramJobs: a programme of 600 pages of 100 items made by the
# programme operations, beside the same folders and bytes written with
# plain calls in the same run.
if(TARGET QvsScSelect AND TARGET benchmark::benchmark)
  add_executable(bench_QvsProgramJobs ${CMAKE_CURRENT_LIST_DIR}/QvsProgramJobsBench.cpp)
  target_link_libraries(bench_QvsProgramJobs PRIVATE QvsScSelect benchmark::benchmark)
endif()
