# bench_VyrSystemW64SoftRender: one 4K frame of four channels on one bus
# through the software renderer, beside a memcpy of one 4K frame.
if(TARGET VyrSystemW64)
  add_executable(bench_VyrSystemW64SoftRender ${CMAKE_CURRENT_LIST_DIR}/SoftRenderBench.cpp)
  target_include_directories(bench_VyrSystemW64SoftRender PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_VyrSystemW64SoftRender PRIVATE VyrSystemW64 Lumora3DCommon benchmark::benchmark)
endif()
