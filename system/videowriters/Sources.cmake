# HQ movies: the codec library binding, the HQ/HQX AVI reader and the
# OpenDML writer shared by every build of CGVHQCtrl (they live beside the
# codec, as the 3D scene library below compiles them too).
target_sources(VyrSystemW64 PRIVATE
  ${PROJECT_SOURCE_DIR}/outside/gvcodec/RiffFile.cpp
  ${PROJECT_SOURCE_DIR}/outside/gvcodec/OdmlWriter.cpp
  ${PROJECT_SOURCE_DIR}/outside/gvcodec/GVHQCore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GVHQCtrl.cpp
)
target_link_libraries(VyrSystemW64 PRIVATE ${CMAKE_DL_LIBS})
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/OdmlWriterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/GVHQCoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/SysGVHQCtrlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/SysGVHQCtrlModuleTest.cpp
)
# The module tests load the codec stand-in from the program folder.
add_dependencies(system_tests gvcodec2)
