# The clipboard, new objects, and the picture, slide, logo, style and
# conversion commands of the selection.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawCommandCreate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawCommandPicture.cpp
)
target_sources(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawCommandEditTest.cpp)
