# bench_MotionEditor: the motion editor's design tree, offscreen: a rebuild
# of 2,000 rows bound to key-frame arrays with one layout pass, set beside
# building the same 2,000 items in a bare QTreeWidget in the same run
# (ratio_to_qtreewidget, to stay within 20), and the layout after scrolling
# one page.
if(TARGET Lumora3DMotionEditorRUi AND TARGET benchmark::benchmark)
  find_package(Qt6 COMPONENTS Widgets)
  add_executable(bench_MotionEditor ${CMAKE_CURRENT_LIST_DIR}/bench_MotionEditor.cpp)
  target_include_directories(bench_MotionEditor PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_MotionEditor PRIVATE Lumora3DMotionEditorRUi Lumora3DCommon KwPlatformQt KwPlatform
                        Qt6::Widgets benchmark::benchmark)
endif()
