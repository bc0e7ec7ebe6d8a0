# The two pixel filters every texture of a 3D layer's scene goes through,
# in bench_CptBoardEng64: the transparent-edge colour fill and the NTSC
# limiter on a 1920 x 1080 texture.
if(TARGET bench_CptBoardEng64)
  target_sources(bench_CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Layer3DBench.cpp)
endif()
