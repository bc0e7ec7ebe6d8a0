# WindTrackIo64: the typhoon information files. Callers bind its exports by
# name, so only those are visible.
kw_shared_library(WindTrackIo64)
set_target_properties(WindTrackIo64 PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_sources(WindTrackIo64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/WindTrackText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TyphoonInfoFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommonTyphoonFile.cpp
)
target_link_libraries(WindTrackIo64 PRIVATE KwPlatform)

target_sources(datareaders_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/TyphoonInfoFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/CommonTyphoonFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/WindTrackIoExportsTest.cpp
)
target_link_libraries(datareaders_tests PRIVATE WindTrackIo64 KwPlatform ${CMAKE_DL_LIBS})
# The exports test loads the built library by its full path.
kw_file_definitions(WINDTRACKIO_LIBRARY_PATH="$<TARGET_FILE:WindTrackIo64>"
  ${CMAKE_CURRENT_LIST_DIR}/tests/WindTrackIoExportsTest.cpp)
