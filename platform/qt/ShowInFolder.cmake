# A file shown in the desktop's file manager.
find_package(Qt6 COMPONENTS DBus Gui)
if(Qt6DBus_FOUND)
  target_sources(KwPlatformQt PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ShowInFolder.cpp)
  target_link_libraries(KwPlatformQt PRIVATE Qt6::DBus Qt6::Gui)
endif()
