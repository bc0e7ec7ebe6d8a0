# The settings objects every program of the system hands to the engine's
# start-up: the environment file, the engine INI file, the system INI and
# the system environment; the catalogue's logo values for programs without
# the catalogue panes.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawEnv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawIni.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptSystemIni.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptSystemEnv2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CatalogueSettings.cpp)
target_sources(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/EngineSettingsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CatalogueSettingsTest.cpp)
