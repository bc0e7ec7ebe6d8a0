# The text block's layout (fitting, justification, ruby placement) and its
# drawing into a frame buffer.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DrawTextLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawTextDraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawTextCache.cpp
)

target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/DrawText2LayoutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/DrawText2DrawTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/DrawText2KeptTest.cpp
)
kw_file_definitions(KW_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
  ${CMAKE_CURRENT_LIST_DIR}/../tests/DrawText2DrawTest.cpp ${CMAKE_CURRENT_LIST_DIR}/../tests/DrawText2KeptTest.cpp ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawCommandFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileSampleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoConvertOnEngineFilesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileTestSupport.cpp)
target_sources(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/QvoFileTestSupport.cpp)
