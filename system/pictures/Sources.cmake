target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwImgFillter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwMakeComp.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwImgFillterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwMakeCompTest.cpp
)
# The filter's inner rows are written with Highway.
find_package(hwy REQUIRED)
target_link_libraries(VyrSystemW64 PRIVATE hwy::hwy)
target_link_libraries(system_tests PRIVATE hwy::hwy)  # the tests force each vector target
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../output/OutputCapto.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VyrThumb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NextImageParam.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/OutputCaptoTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/VyrThumbTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/NextImageParamTest.cpp
)
