target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwVideo.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoTest.cpp
)
# The engine's base class and the per-layer playout objects.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwVideoLayer.cpp
)
# The board variant of the layer object.
target_sources(VyrSystemW64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/KwVideoLayerVac.cpp)
target_sources(system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoLayerVacTest.cpp)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoBaseTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwVideoLayerTest.cpp
)
