# The text block: its editing model, the chain of character positions and
# the caret, and the ruby runs laid over its characters.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DrawRuby.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawText2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawTextAttr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawTextPos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawTextRuby.cpp
)

target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/DrawText2Test.cpp
)
