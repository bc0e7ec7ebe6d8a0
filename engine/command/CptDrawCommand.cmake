# The command object with its statics and journal, and the engine's fonts.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawCommandStatics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawJournal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawFonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResourceFont.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawCommandTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawFontsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ResourceFontOrderTest.cpp
)
# The property panel's members: value decoding, carriers and per-object kinds.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawCommandProperty.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawCommandPropertyObject.cpp
)
target_sources(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawCommandPropertyTest.cpp)
