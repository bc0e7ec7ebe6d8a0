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

# The 3D render library's board and SHD outputs over these board calls, to
# the virtual board's output rings: a program of its own, since the render
# library and the system library each export the renderer's factory.
kw_test_program(render_board_tests system)
target_sources(render_board_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/RenderBoardRingTest.cpp)
target_link_libraries(render_board_tests PRIVATE Lumora3DRender Lumora3DCommon VyrSystemW64 KwVac64 KwVirtualBoard
  KwPlatform KwPlatformGL KwGLTestSupport OpenGL::GL)
