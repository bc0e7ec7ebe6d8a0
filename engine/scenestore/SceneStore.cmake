# The image cache: items, ids, the index "list.dat" and the image pack.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CashCollection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CashPack.cpp
)
target_sources(engine_tests PRIVATE
  ${CMAKE_SOURCE_DIR}/engine/tests/CashCollectionTest.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/CashPackTest.cpp
)
