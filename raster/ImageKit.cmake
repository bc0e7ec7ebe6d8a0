# The imaging kit: every image format without an own codec, PSD layers and
# animated GIF. Each foreign library is used by one source file only.
pkg_check_modules(KIT_PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(KIT_JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(KIT_TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(KIT_WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(KIT_OPENJP2 REQUIRED IMPORTED_TARGET libopenjp2)
# giflib ships no pkg-config file.
find_path(KIT_GIF_INCLUDE_DIR gif_lib.h REQUIRED)
find_library(KIT_GIF_LIBRARY gif REQUIRED)

target_sources(KWDrawW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ImgFileLT.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImgFileLTFormats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImgFileLTEx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWAnimatedGIF.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Kit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KitGif.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KitJpeg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KitJpeg2000.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KitOwn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KitPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KitPng.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KitQuantise.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KitTiff.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KitWebp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PsdReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PictureSupport.cpp
)
target_include_directories(KWDrawW64 PRIVATE ${KIT_GIF_INCLUDE_DIR})
target_link_libraries(KWDrawW64 PRIVATE
  PkgConfig::KIT_PNG PkgConfig::KIT_JPEG PkgConfig::KIT_TIFF PkgConfig::KIT_WEBP PkgConfig::KIT_OPENJP2
  ${KIT_GIF_LIBRARY})

# The tests make their fixtures with the libraries themselves.
target_sources(raster_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/ImgFileLTTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/ImgFileLTExTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/KWAnimatedGIFTest.cpp
)
target_include_directories(raster_tests PRIVATE ${KIT_GIF_INCLUDE_DIR})
target_link_libraries(raster_tests PRIVATE PkgConfig::KIT_PNG PkgConfig::KIT_JPEG PkgConfig::KIT_WEBP ${KIT_GIF_LIBRARY})
