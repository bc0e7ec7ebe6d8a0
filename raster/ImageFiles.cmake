# Targa, PICT and BMP files, the device-independent bitmap and the image
# file dispatcher with its interface to the imaging kit.
target_sources(KWDrawW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Dib.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageFileIo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImgFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImgFileKit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWPictImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KWTargaImage.cpp
)

target_sources(raster_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/DibTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/ImgFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/KWPictImageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/MalformedImageFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/KWTargaImageTest.cpp
)
