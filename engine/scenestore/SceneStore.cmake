# The image cache the object model looks textures up in.
target_sources(CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CashCollection.cpp)
