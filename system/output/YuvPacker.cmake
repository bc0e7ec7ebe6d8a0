# The pixel packer of the board-3D output: v210 and PA16 frames for outside
# video devices. Its vector form is compared bit for bit with the
# reference: no fused multiply-adds.
target_sources(VyrSystemW64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/YuvPacker.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/YuvPacker.cpp PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")
find_package(hwy REQUIRED)
target_link_libraries(VyrSystemW64 PRIVATE hwy::hwy)
# The tests force each vector target and read the fill plane back with FFmpeg.
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/YuvPackerTest.cpp)
target_link_libraries(system_tests PRIVATE hwy::hwy KwFfmpeg)
