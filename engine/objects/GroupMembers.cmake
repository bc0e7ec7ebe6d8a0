# The group's member operations that need the layer controller (its click
# record and object factory), and the text splits that get their pieces
# from it.
target_sources(CptBoardEng64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawGroupCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CptDrawTextSplit.cpp
)

# The tests of an open group's member selection and edits, the text commands
# it passes on, and the text splits and copies.
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawGroupMembersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawGroupTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawGroupSplitTest.cpp
)
