# The 3D layers' motions, cut scenes, anime texture cache, text and media.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Layer3DMotion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Layer3DMedia.cpp
)
target_sources(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/Layer3DMotionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/Layer3DMotionTakeBackTest.cpp)
target_link_libraries(CptBoardEng64 PUBLIC Lumora3DMotionEditorR)
# 3D text and imported models.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Layer3DText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Layer3DImport.cpp
)
target_sources(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/Layer3DTextTest.cpp)
