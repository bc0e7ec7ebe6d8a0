# Movie textures: the library's HQ movie reader, the three movie back-ends
# and the library's own movie host bridge.
target_sources(Lumora3DCommon PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GVHQCtrlOrg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MovieLibraryHooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MovieTexControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtHostBridge.cpp
)
# The system library links this one, so the reader core, the RIFF walk and
# the host process it shares with the system library are compiled in here,
# hidden: each library keeps its own copy and neither binds to the other's.
set(LM3D_SHARED_MOVIE_SOURCES
  ${PROJECT_SOURCE_DIR}/outside/gvcodec/GVHQCore.cpp
  ${PROJECT_SOURCE_DIR}/outside/gvcodec/RiffFile.cpp
  ${PROJECT_SOURCE_DIR}/outside/gvcodec/OdmlWriter.cpp
  ${PROJECT_SOURCE_DIR}/outside/OvrinQtHost/MovieHostProcess.cpp
)
target_sources(Lumora3DCommon PRIVATE ${LM3D_SHARED_MOVIE_SOURCES})
set_property(SOURCE ${LM3D_SHARED_MOVIE_SOURCES} TARGET_DIRECTORY Lumora3DCommon APPEND PROPERTY COMPILE_OPTIONS
  -fvisibility=hidden -fvisibility-inlines-hidden)
target_link_libraries(Lumora3DCommon PRIVATE KWDrawW64 ${CMAKE_DL_LIBS})
