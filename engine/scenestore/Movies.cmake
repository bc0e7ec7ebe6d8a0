# HQ movies: the engine's CGVHQCtrl over the system library's reader and
# writer. Its tests bind the real codec module by path and read the files
# back with FFmpeg's libraries.
target_sources(CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/GVHQCtrl.cpp)
target_sources(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/GVHQCtrlTest.cpp)

# A codec module that lacks one entry point, named as the real one, in a
# folder of its own.
add_library(gvcodec_partial MODULE ${CMAKE_CURRENT_LIST_DIR}/../tests/GvcodecPartialModule.cpp)
set_target_properties(gvcodec_partial PROPERTIES
  OUTPUT_NAME gvcodec2
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/partial_gvcodec)
add_dependencies(engine_tests gvcodec_partial gvcodec2)
kw_file_definitions(KW_PARTIAL_GVCODEC_PATH="$<TARGET_FILE:gvcodec_partial>" ${CMAKE_CURRENT_LIST_DIR}/../tests/GVHQCtrlTest.cpp)
