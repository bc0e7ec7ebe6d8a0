# The board part of the board outputs: set-up, logged board calls,
# capture, background, frame waits and DVE move tables.
target_sources(VyrSystemW64 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KwOutputInterfaceVacBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwOutputInterfaceVacCapture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwOutputInterfaceVacDve.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwOutputInterfaceVac.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwOutputInterfaceVacEffects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwOutputInterfaceVacSlide.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KwOutputInterfaceVacObjects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TR57BoardSink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderBoardCalls.cpp
)
# The move tables are compared bit for bit: no fused multiply-adds.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/KwOutputInterfaceVacDve.cpp
  PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")
target_link_libraries(VyrSystemW64 PRIVATE KwVac64)
target_sources(system_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwOutputInterfaceVacBaseTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/KwOutputInterfaceVacTest.cpp
)
target_link_libraries(system_tests PRIVATE KwVac64 KwVirtualBoard)
