# The library's pictures, drawn by qvspictures at build time: the skin
# pictures of the engine's table into the program folder's Skin/Btn/, so a
# fresh build runs with them, and the library's own strip of tree and list
# pictures compiled in as its resource ("BITMAP" 12031).
find_package(PkgConfig REQUIRED)
pkg_check_modules(KW_QVS_PICTURES_CAIRO REQUIRED IMPORTED_TARGET cairo)
add_executable(qvspictures ${CMAKE_CURRENT_LIST_DIR}/QvsPictures.cpp)
target_link_libraries(qvspictures PRIVATE PkgConfig::KW_QVS_PICTURES_CAIRO)
target_include_directories(qvspictures PRIVATE ${PROJECT_SOURCE_DIR})
set(KW_QVS_PICTURES_DIR ${CMAKE_CURRENT_BINARY_DIR}/qvspictures)
set(KW_QVS_SKIN_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Skin/Btn)
add_custom_command(
  OUTPUT ${KW_QVS_PICTURES_DIR}/qvspictures_rcc.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KW_QVS_PICTURES_DIR} ${KW_QVS_SKIN_DIR}
  COMMAND qvspictures ${KW_QVS_PICTURES_DIR} ${KW_QVS_SKIN_DIR}
  COMMAND Qt6::rcc --name qvspictures -o ${KW_QVS_PICTURES_DIR}/qvspictures_rcc.cpp ${KW_QVS_PICTURES_DIR}/qvspictures.qrc
  DEPENDS qvspictures
  COMMENT "Drawing the programme library's pictures"
  VERBATIM)
target_sources(QvsScSelect PRIVATE ${KW_QVS_PICTURES_DIR}/qvspictures_rcc.cpp)
target_sources(programme_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsPicturesTest.cpp)
kw_file_definitions(KW_QVS_SKIN_DIR="${KW_QVS_SKIN_DIR}" ${CMAKE_CURRENT_SOURCE_DIR}/tests/QvsPicturesTest.cpp)
