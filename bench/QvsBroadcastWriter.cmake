# bench_QvsBroadcastWriter: the largest line folder of a broadcast made by
# the broadcast writer, beside the same folders and bytes written with plain
# calls in the same run.
if(TARGET QvsScSelect AND TARGET benchmark::benchmark)
  add_executable(bench_QvsBroadcastWriter ${CMAKE_CURRENT_LIST_DIR}/QvsBroadcastWriterBench.cpp)
  target_link_libraries(bench_QvsBroadcastWriter PRIVATE QvsScSelect benchmark::benchmark)
endif()
