# The motion selector's transport pictures: drawn by motionselectorpictures
# at build time and compiled into the library as its resources
# (":/Lumora3DMotionSelector/PNG/<id>"), where its picture cache finds them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KW_MSELECT_PICTURES_CAIRO REQUIRED IMPORTED_TARGET cairo)
add_executable(motionselectorpictures ${CMAKE_CURRENT_LIST_DIR}/MotionSelectorPictures.cpp)
target_link_libraries(motionselectorpictures PRIVATE PkgConfig::KW_MSELECT_PICTURES_CAIRO)
set(KW_MSELECT_PICTURES_DIR ${CMAKE_CURRENT_BINARY_DIR}/motionselectorpictures)
add_custom_command(
  OUTPUT ${KW_MSELECT_PICTURES_DIR}/motionselectorpictures_rcc.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KW_MSELECT_PICTURES_DIR}
  COMMAND motionselectorpictures ${KW_MSELECT_PICTURES_DIR}
  COMMAND Qt6::rcc --name motionselectorpictures -o ${KW_MSELECT_PICTURES_DIR}/motionselectorpictures_rcc.cpp
          ${KW_MSELECT_PICTURES_DIR}/pictures.qrc
  DEPENDS motionselectorpictures
  COMMENT "Drawing the motion selector's pictures"
  VERBATIM)
target_sources(Lumora3DMotionSelector PRIVATE ${KW_MSELECT_PICTURES_DIR}/motionselectorpictures_rcc.cpp)
