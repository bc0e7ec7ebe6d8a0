# Single frames of movie files, for the movie objects' pictures; the movie
# host behind them is replaceable.
target_sources(CptBoardEng64 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/MovieFrames.cpp)
