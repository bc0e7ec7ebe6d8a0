# The editor's own pictures: drawn by kwpictures at build time and compiled
# into the control kit as the program's resources (":/PNG/<id>"), where the
# kit loads them by number.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KW_PICTURES_CAIRO REQUIRED IMPORTED_TARGET cairo)
add_executable(kwpictures ${CMAKE_CURRENT_LIST_DIR}/DrawPictures.cpp ${CMAKE_CURRENT_LIST_DIR}/ToolBarPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DecoratePictures.cpp ${CMAKE_CURRENT_LIST_DIR}/StepPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EffectPictures.cpp ${CMAKE_CURRENT_LIST_DIR}/ArrowPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StylePanePictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PreviewPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MonitorPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StylePalettePictures.cpp)
target_link_libraries(kwpictures PRIVATE PkgConfig::KW_PICTURES_CAIRO)
target_include_directories(kwpictures PRIVATE ${PROJECT_SOURCE_DIR})
set(KW_PICTURES_DIR ${CMAKE_CURRENT_BINARY_DIR}/pictures)
add_custom_command(
  OUTPUT ${KW_PICTURES_DIR}/pictures_rcc.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KW_PICTURES_DIR}
  COMMAND kwpictures ${KW_PICTURES_DIR}
  COMMAND Qt6::rcc --name kwpictures -o ${KW_PICTURES_DIR}/pictures_rcc.cpp ${KW_PICTURES_DIR}/pictures.qrc
  DEPENDS kwpictures
  COMMENT "Drawing the editor's pictures"
  VERBATIM)
target_sources(CptBoardControls PRIVATE ${KW_PICTURES_DIR}/pictures_rcc.cpp)
target_sources(editor_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/PicturesTest.cpp)
