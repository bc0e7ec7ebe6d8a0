# The palettes: the style pane with its style control.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/StyleCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StylePane.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/StylePaneTest.cpp)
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
# The colour palette's swatch page and its docking pane.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ColorPalettePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ColorPalettePane.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/ColorPalettePageTest.cpp)
# The style palette: its page records and files.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/StylePaletteData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StylePalettePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StylePalettePageDialog.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/StylePaletteDataTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/StylePalettePageTest.cpp)
# The style palette pane: its page list, temporary cell and boxes.
target_sources(CptBoardEditor PRIVATE ${CMAKE_CURRENT_LIST_DIR}/StylePalettePane.cpp)
target_sources(editor_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/StylePalettePaneTest.cpp)
# The object palette's page record and its files.
target_sources(CptBoardEditor PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ObjectPaletteData.cpp)
target_sources(editor_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/ObjectPaletteDataTest.cpp)
# The template pane: the folder browser grid of draw files.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TemplatePane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TemplateProbe.cpp)
target_sources(editor_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/TemplatePaneTest.cpp)
# The template pane's file operations and the tag editor.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TemplatePaneFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TagEditDialog.cpp)
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../tests/TagEditDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/TemplatePaneFilesTest.cpp)
# The object palette's page of 100 cells and its pane of page lists.
target_sources(CptBoardEditor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ObjectPalettePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PalettePageParts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectPalettePane.cpp)
target_sources(editor_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/ObjectPalettePaneTest.cpp)
