# The engine's global start-up and shut-down with the 3D engine, the file,
# image and format commands, and the engine's resources: the HD colour bars
# drawn by kwcolourbars at build time and compiled in.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KW_COLOURBARS_PNG REQUIRED IMPORTED_TARGET libpng)
add_executable(kwcolourbars ${CMAKE_CURRENT_LIST_DIR}/resources/MakeColourBars.cpp)
target_link_libraries(kwcolourbars PRIVATE PkgConfig::KW_COLOURBARS_PNG)
set(KW_ENGINE_RESOURCES_DIR ${CMAKE_CURRENT_BINARY_DIR}/engine_resources)
add_custom_command(
  OUTPUT ${KW_ENGINE_RESOURCES_DIR}/ColourBarsPng.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KW_ENGINE_RESOURCES_DIR}
  COMMAND kwcolourbars ${KW_ENGINE_RESOURCES_DIR}/ColourBarsPng.cpp
  DEPENDS kwcolourbars
  COMMENT "Drawing the engine's colour bars"
  VERBATIM)
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawCommandGlobal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawCommandFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EngineResources.cpp
  ${KW_ENGINE_RESOURCES_DIR}/ColourBarsPng.cpp
)
target_link_libraries(CptBoardEng64 PRIVATE ${CMAKE_DL_LIBS})
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawCommandGlobalTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawCommandFileTest.cpp
)
# One case starts the engine with the real render library beside it.
add_dependencies(engine_tests Lumora3DRender)
kw_file_definitions(KW_RENDER_LIBRARY="$<TARGET_FILE:Lumora3DRender>"
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawCommandGlobalTest.cpp)
