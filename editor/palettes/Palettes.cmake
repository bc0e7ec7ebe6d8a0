# The palettes: the style pane with its style control.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/StyleCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StylePane.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/StylePaneTest.cpp)
# kwstyles: the style pane rendered offscreen, for scripts/run.
add_executable(kwstyles ${CMAKE_CURRENT_LIST_DIR}/StyleSheet.cpp)
target_link_libraries(kwstyles PRIVATE CptBoardEditor KwPlatformQt Qt6::Widgets)
# The colour palette: its records and stores.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ColorPaletteData.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ColorPaletteStoreTest.cpp)
# The colour palette's entries applied to the style pane.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ColorPaletteApply.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ColorPaletteApplyTest.cpp)
# The style palette: its page records and files.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/StylePaletteData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StylePalettePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StylePalettePageDialog.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/StylePaletteDataTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/StylePalettePageTest.cpp)
# The object palette's page record and its files.
target_sources(CptBoardEditor PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ObjectPaletteData.cpp)
target_sources(editor_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/ObjectPaletteDataTest.cpp)
# The object palette's page of 100 cells and its pane of page lists.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ObjectPalettePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectPalettePane.cpp)
target_sources(editor_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/ObjectPalettePaneTest.cpp)
