# bench_CptMonitor: the monitor's copy of a 3840 x 2160 frame out of the
# frame memory, against a plain memcpy of the same bytes; a 1920 x 1080
# frame from the frame memory to the picture's presenter on the real output;
# a 2D caption's wipe after a 3D caption beside a fresh monitor's (the 3D
# captions are made by the bench).
if(TARGET CptMonitorCore AND TARGET benchmark::benchmark)
  add_executable(bench_CptMonitor ${CMAKE_CURRENT_LIST_DIR}/CptMonitorBench.cpp)
  target_link_libraries(bench_CptMonitor PRIVATE CptMonitorCore KwPlatformGL Lumora3DCommon benchmark::benchmark)
endif()
