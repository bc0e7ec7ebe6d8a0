# The motion editor's own pictures: drawn by meditorpictures at build time
# and compiled into the editor module as its resources
# (":/Lumora3DMotionEditorR/PNG/<id>"), where the button kit finds them by id.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KW_MEDITOR_PICTURES_CAIRO REQUIRED IMPORTED_TARGET cairo)
add_executable(meditorpictures ${CMAKE_CURRENT_LIST_DIR}/MEditorPictures.cpp)
target_link_libraries(meditorpictures PRIVATE PkgConfig::KW_MEDITOR_PICTURES_CAIRO)
set(KW_MEDITOR_PICTURES_DIR ${CMAKE_CURRENT_BINARY_DIR}/meditorpictures)
add_custom_command(
  OUTPUT ${KW_MEDITOR_PICTURES_DIR}/meditorpictures_rcc.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KW_MEDITOR_PICTURES_DIR}
  COMMAND meditorpictures ${KW_MEDITOR_PICTURES_DIR}
  COMMAND Qt6::rcc --name meditorpictures -o ${KW_MEDITOR_PICTURES_DIR}/meditorpictures_rcc.cpp
          ${KW_MEDITOR_PICTURES_DIR}/pictures.qrc
  DEPENDS meditorpictures
  COMMENT "Drawing the motion editor's pictures"
  VERBATIM)
target_sources(Lumora3DMotionEditorRUi PRIVATE ${KW_MEDITOR_PICTURES_DIR}/meditorpictures_rcc.cpp)
