# Layers: the layer with its four object lists and cached images, and the
# layer steps. The layer's 3D scene operations are in Layer3D.cmake.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerStep.cpp
)
# Callers hand the engine their scene interface, so its library comes along.
target_link_libraries(CptBoardEng64 PUBLIC Lumora3DCommon)

target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/LayerStepTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/Lumora3DCommonTest.cpp
)
# The scene fake instantiates every mocked member of a large interface, one of
# the slowest files to compile: built once for every test program using it.
add_library(engine_test_fakes STATIC ${CMAKE_CURRENT_LIST_DIR}/../tests/FakeLumora3DCommon.cpp)
target_link_libraries(engine_test_fakes PUBLIC Lumora3DCommon GTest::gmock)
target_include_directories(engine_test_fakes PUBLIC ${PROJECT_SOURCE_DIR})
kw_test_code(engine_test_fakes)
target_link_libraries(engine_tests PRIVATE engine_test_fakes)
