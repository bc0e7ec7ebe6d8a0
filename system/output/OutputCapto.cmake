# The caption output object's format conversion, record adaptation and
# effect translation; they drive the 3D wrappers.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/OutputCaptoConvert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputCaptoEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputCaptoLoad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputCaptoScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputCaptoComp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputCaptoPlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Lumora3DErrorText.cpp
)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/OutputCaptoCompTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/OutputCaptoConvertTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/OutputCaptoEffectTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/OutputCaptoLoadTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/OutputCaptoPlayTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/OutputCaptoSceneTest.cpp
)
