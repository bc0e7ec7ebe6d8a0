# The tests of an open group's member selection and edits, the text commands
# it passes on, and the text splits and copies.
target_sources(engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawGroupMembersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CptDrawGroupTextTest.cpp
)
