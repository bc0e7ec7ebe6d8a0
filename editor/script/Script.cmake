# The link to the outside script-engine library and the script window.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawScriptCtrlWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptDialog.cpp)

# The script library's stand-in: it records every call and runs the tiny
# scripts the tests give it. The second build lacks one entry point.
add_library(editor_fake_script MODULE ${CMAKE_CURRENT_LIST_DIR}/../tests/FakeScriptLibrary.cpp)
add_library(editor_fake_script_partial MODULE ${CMAKE_CURRENT_LIST_DIR}/../tests/FakeScriptLibrary.cpp)
target_compile_definitions(editor_fake_script_partial PRIVATE KW_FAKE_SCRIPT_PARTIAL=1)
foreach(lib editor_fake_script editor_fake_script_partial)
  target_include_directories(${lib} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${lib} PRIVATE Threads::Threads)
endforeach()
add_dependencies(editor_tests editor_fake_script editor_fake_script_partial)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ScriptLinkTest.cpp)
