# HQ movies: the codec library binding, the HQ/HQX AVI reader and the
# OpenDML writer shared by every build of CGVHQCtrl.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RiffFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OdmlWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GVHQCore.cpp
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
