# The writer of a file output's frames.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwOutputSaveImage.cpp
)
target_link_libraries(VyrSystemW64 PRIVATE ${CMAKE_DL_LIBS})
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwOutputSaveImageTest.cpp
)
# The tests load our writer library from the program folder.
if(TARGET KwXOpen64 OR EXISTS ${PROJECT_SOURCE_DIR}/outside/KwXOpen64/CMakeLists.txt)
  add_dependencies(system_tests KwXOpen64)
endif()
