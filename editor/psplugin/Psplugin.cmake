# The filter plug-in list and the filter host.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PiplReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwPSPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PsPluginSelectDialog.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/PsPluginSelectDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwPSPluginTest.cpp)
# The tests' filter: a shared object with a PiPL section, built against the
# host's records.
add_library(editor_test_filter MODULE ${CMAKE_CURRENT_LIST_DIR}/../tests/TestFilterPlugin.cpp)
target_include_directories(editor_test_filter PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(editor_tests editor_test_filter)
