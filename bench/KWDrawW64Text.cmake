# bench_KWDrawW64Text: laying out and decorating a caption line through the
# font engine, with its glyph cache cold and warm.
if(TARGET KWDrawW64)
  add_executable(bench_KWDrawW64Text ${CMAKE_CURRENT_LIST_DIR}/KWDrawW64TextBench.cpp)
  target_include_directories(bench_KWDrawW64Text PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_KWDrawW64Text PRIVATE KWDrawW64 KwPlatform benchmark::benchmark)
endif()
