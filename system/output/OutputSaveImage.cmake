# The writer of a file output's frames.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwOutputSaveImage.cpp
)
target_link_libraries(VyrSystemW64 PRIVATE ${CMAKE_DL_LIBS})
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwOutputSaveImageTest.cpp
)
# The tests load our writer library from the program folder.
add_dependencies(system_tests KwXOpen64)
