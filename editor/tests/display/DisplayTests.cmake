# The display suite: the real CptBoard on Xvfb with openbox and the xcb
# platform, driven by real input events (XTest), the window tree and the
# screen read back. Label "display".
find_package(X11)
if(X11_FOUND AND X11_Xtst_FOUND)
  kw_test_program(editor_display_tests display)
  target_sources(editor_display_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/XSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CptBoardDisplayTest.cpp)
  target_link_libraries(editor_display_tests PRIVATE KwPlatform Qt6::Gui X11::X11 X11::Xtst)
  add_dependencies(editor_display_tests CptBoard)
  kw_file_definitions(KW_CPTBOARD_PATH="$<TARGET_FILE:CptBoard>"
    ${CMAKE_CURRENT_LIST_DIR}/CptBoardDisplayTest.cpp)
  kw_file_definitions(KW_DISPLAY_OUTPUT_DIR="${CMAKE_BINARY_DIR}/Testing/display"
    ${CMAKE_CURRENT_LIST_DIR}/CptBoardDisplayTest.cpp)
  # Linked beside the editor where a case runs it as a site installs it.
  add_dependencies(editor_display_tests Lumora3DRender)
  kw_file_definitions(KW_RENDER_LIBRARY="$<TARGET_FILE:Lumora3DRender>"
    ${CMAKE_CURRENT_LIST_DIR}/CptBoardDisplayTest.cpp)
  # The site's colour palette table, written by the editor's own writer.
  add_executable(ColorPaletteTableWriter ${CMAKE_CURRENT_LIST_DIR}/ColorPaletteTableWriter.cpp)
  target_link_libraries(ColorPaletteTableWriter PRIVATE CptBoardEditor)
  kw_test_code(ColorPaletteTableWriter)
  add_dependencies(editor_display_tests ColorPaletteTableWriter)
  # The panes inside the real frame with a site's settings.
  target_sources(editor_display_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CptBoardPanesDisplayTest.cpp)
  kw_file_definitions(KW_CPTBOARD_PATH="$<TARGET_FILE:CptBoard>"
    ${CMAKE_CURRENT_LIST_DIR}/CptBoardPanesDisplayTest.cpp)
  kw_file_definitions(KW_DISPLAY_OUTPUT_DIR="${CMAKE_BINARY_DIR}/Testing/display"
    ${CMAKE_CURRENT_LIST_DIR}/CptBoardPanesDisplayTest.cpp)
  kw_file_definitions(KW_PALETTE_TABLE_WRITER_PATH="$<TARGET_FILE:ColorPaletteTableWriter>"
    ${CMAKE_CURRENT_LIST_DIR}/CptBoardPanesDisplayTest.cpp)
  # The decoration editor in a window of its own, for the test that drives it.
  add_executable(editor_decorate_host ${CMAKE_CURRENT_LIST_DIR}/DecorateHost.cpp)
  target_include_directories(editor_decorate_host PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(editor_decorate_host PRIVATE CptBoardEditor KwPlatformQt Qt6::Widgets X11::xcb)
  kw_test_code(editor_decorate_host)
  target_sources(editor_display_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DecorateDisplayTest.cpp)
  add_dependencies(editor_display_tests editor_decorate_host)
  kw_file_definitions(KW_DECORATE_HOST_PATH="$<TARGET_FILE:editor_decorate_host>"
    ${CMAKE_CURRENT_LIST_DIR}/DecorateDisplayTest.cpp)
  kw_file_definitions(KW_DISPLAY_OUTPUT_DIR="${CMAKE_BINARY_DIR}/Testing/display"
    ${CMAKE_CURRENT_LIST_DIR}/DecorateDisplayTest.cpp)
endif()
# A small program that shows one window of the editor, and the test that
# drives it; the test finds the program by the definition given.
# A display test of an existing host program: the test finds the host
# through definition and leaves its screens in Testing/display.
function(kw_display_test target test definition)
  target_sources(editor_display_tests PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${test})
  add_dependencies(editor_display_tests ${target})
  kw_file_definitions(${definition}="$<TARGET_FILE:${target}>" ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${test})
  kw_file_definitions(KW_DISPLAY_OUTPUT_DIR="${CMAKE_BINARY_DIR}/Testing/display"
    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${test})
endfunction()
function(kw_display_host target test definition)
  add_executable(${target} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${target}.cpp)
  # X11::xcb: the program asks the server where its window shows.
  target_link_libraries(${target} PRIVATE CptBoardEditor X11::xcb)
  kw_test_code(${target})
  set_property(GLOBAL APPEND PROPERTY KW_DISPLAY_HOSTS ${target})
  kw_display_test(${target} ${test} ${definition})
endfunction()
if(X11_FOUND AND X11_Xtst_FOUND)
  # The filter editor and its stage dialogs in a window of their own.
  kw_display_host(FilterEditorShow FilterDialogDisplayTest.cpp KW_FILTER_SHOW_PATH)
  # The hue, saturation and brightness dialog run on its own over a picture.
  kw_display_host(ConvertHsbShow ConvertHsbDisplayTest.cpp KW_HSB_SHOW_PATH)
  # The arrow pad over a caption in the editor's frame.
  kw_display_host(ArrowPadShow ArrowPadDisplayTest.cpp KW_ARROW_SHOW_PATH)
  # The full-placement area dialog run on its own.
  kw_display_host(AlignLayerShow AlignLayerDisplayTest.cpp KW_ALIGN_SHOW_PATH)
  # The effect dialog and the caption-wide effect settings.
  kw_display_host(EffectDialogShow EffectDialogDisplayTest.cpp KW_EFFECT_SHOW_PATH)
  # The autotext item and target dialogs one after the other.
  kw_display_host(AutotextShow AutotextDisplayTest.cpp KW_AUTOTEXT_SHOW_PATH)
  # The autotext settings dialog, then the updater.
  kw_display_host(AutotextSettingShow AutotextSettingDisplayTest.cpp KW_AUTOTEXT_SETTING_SHOW_PATH)
  # The text processing and texture dialogs.
  kw_display_host(ToolDialogsShow ToolDialogsDisplayTest.cpp KW_TOOL_DIALOGS_SHOW_PATH)
  # The logo edge mask dialog over a logo with an edge.
  kw_display_host(LogoMaskShow LogoMaskDisplayTest.cpp KW_LOGO_MASK_SHOW_PATH)
  # The image processing dialog over a picture.
  kw_display_host(ImageProcShow ImageProcDisplayTest.cpp KW_IMAGEPROC_SHOW_PATH)
  # The cut split dialog over a cut layer of a rectangle and a text.
  kw_display_host(CutInfoShow CutInfoDisplayTest.cpp KW_CUT_INFO_SHOW_PATH)
  # The scene-store save form over a store of one caption, and its address list.
  kw_display_host(QvsDialogsShow QvsDialogsDisplayTest.cpp KW_QVS_SHOW_PATH)
  # The 3D scene settings dialog over a recording scene, or the light filter dialog.
  kw_display_host(SceneDialogsShow SceneDialogsDisplayTest.cpp KW_SCENE_SHOW_PATH)
  # The style palette page over a page file of three cells.
  kw_display_host(StylePaletteShow StylePaletteDisplayTest.cpp KW_STYLE_PALETTE_SHOW_PATH)
  # The style palette pane in the editor's frame over a selected rectangle.
  kw_display_host(StylePalettePaneShow StylePalettePaneDisplayTest.cpp KW_STYLE_PALETTE_PANE_SHOW_PATH)
  # The object palette page over a page folder of one stored cell.
  kw_display_host(ObjectPaletteShow ObjectPaletteDisplayTest.cpp KW_OBJECT_PALETTE_SHOW_PATH)
  # The object palette pane on the frame over an empty caption.
  kw_display_host(ObjectPalettePaneShow ObjectPalettePaneDisplayTest.cpp KW_OBJECT_PALETTE_PANE_SHOW_PATH)
  target_link_libraries(SceneDialogsShow PRIVATE engine_test_fakes)
  # The style pane on the editor's frame over a caption with a decorated text.
  kw_display_host(StylePaneShow StylePaneDisplayTest.cpp KW_STYLE_PANE_SHOW_PATH)
  # The template pane on the editor's frame browsing a folder of draw files.
  kw_display_host(TemplatePaneShow TemplatePaneDisplayTest.cpp KW_TEMPLATE_PANE_SHOW_PATH)
  # The template pane's tag editor alone, over two tags.
  kw_display_host(TagEditShow TagEditDisplayTest.cpp KW_TAG_EDIT_SHOW_PATH)
  # The colour palette pane beside the style pane over a caption with a rectangle.
  kw_display_host(ColorPaletteShow ColorPaletteDisplayTest.cpp KW_COLOR_PALETTE_SHOW_PATH)
  # The still export dialog over a picture, saving one file.
  kw_display_host(ExportShow ExportDisplayTest.cpp KW_EXPORT_SHOW_PATH)
  # The safe-area or the long-roll settings dialog.
  kw_display_host(SettingsDialogsShow SettingsDialogsDisplayTest.cpp KW_SETTINGS_SHOW_PATH)
  # The package pane on the editor's frame over a package root it makes.
  kw_display_host(PackagePaneShow PackagePaneDisplayTest.cpp KW_PACKAGE_PANE_SHOW_PATH)
  # The package output dialog: the package's name added, an option, OK.
  kw_display_host(PackageOutputShow PackageOutputDisplayTest.cpp KW_PACKAGE_OUTPUT_SHOW_PATH)
  # The same dialog started while the window manager is still starting.
  kw_display_test(PackageOutputShow WindowManagerStartDisplayTest.cpp KW_PACKAGE_OUTPUT_SHOW_PATH)
  # The package registration dialog: a typed first address, an option, OK.
  kw_display_host(PackageQvsShow PackageQvsDisplayTest.cpp KW_PACKAGE_QVS_SHOW_PATH)
  # The proofreading result dialog: a correction, then a re-edit.
  kw_display_host(ProofShow ProofDisplayTest.cpp KW_PROOF_SHOW_PATH)
  # The draw preview over a scripted output engine, and the print setup.
  kw_display_host(OutputShow OutputDisplayTest.cpp KW_OUTPUT_SHOW_PATH)
endif()
if(X11_FOUND AND X11_Xtst_FOUND)
  # The filter plug-in list over a list file it writes: a filter chosen.
  kw_display_host(PsPluginShow PsPluginDisplayTest.cpp KW_PSPLUGIN_SHOW_PATH)
  # The cut-out dialog of the draw control library over a scene of its own;
  # the program lives with the library's tests.
  add_executable(CroppingShow ${PROJECT_SOURCE_DIR}/windows3d/tests/CroppingShow.cpp)
  target_link_libraries(CroppingShow PRIVATE CptDrawCtrl Lumora3DCommon X11::xcb)
  kw_test_code(CroppingShow)
  target_sources(editor_display_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CroppingDisplayTest.cpp)
  add_dependencies(editor_display_tests CroppingShow)
  kw_file_definitions(KW_CROPPING_SHOW_PATH="$<TARGET_FILE:CroppingShow>" ${CMAKE_CURRENT_LIST_DIR}/CroppingDisplayTest.cpp)
  kw_file_definitions(KW_DISPLAY_OUTPUT_DIR="${CMAKE_BINARY_DIR}/Testing/display"
    ${CMAKE_CURRENT_LIST_DIR}/CroppingDisplayTest.cpp)
  # The library's editor launcher: one program calls it, the same program
  # under another name stands for the editor it starts and then addresses.
  add_executable(CptDrawLaunchShow ${PROJECT_SOURCE_DIR}/windows3d/tests/CptDrawLaunchShow.cpp)
  target_link_libraries(CptDrawLaunchShow PRIVATE CptDrawCtrl KwPlatformQt KwPlatform)
  kw_test_code(CptDrawLaunchShow)
  kw_display_test(CptDrawLaunchShow CptDrawLaunchDisplayTest.cpp KW_LAUNCH_SHOW_PATH)
  # The same launcher against the real editor.
  kw_file_definitions(KW_LAUNCH_SHOW_PATH="$<TARGET_FILE:CptDrawLaunchShow>"
    ${CMAKE_CURRENT_LIST_DIR}/CptBoardDisplayTest.cpp)
  # The motion editor's windows over the editor module's library; the
  # program lives with the library's tests.
  add_executable(MotionEditorShow ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorShow.cpp)
  target_link_libraries(MotionEditorShow PRIVATE Lumora3DMotionEditorRUi Lumora3DUiKit Lumora3DCommon CptBoardControls
                        KwPlatformGL X11::xcb)
  kw_test_code(MotionEditorShow)
  kw_display_test(MotionEditorShow MotionEditorDisplayTest.cpp KW_MEDITOR_SHOW_PATH)
  # The motion editor's visual edit panes in the same program.
  find_package(OpenGL REQUIRED COMPONENTS OpenGL)
  target_link_libraries(MotionEditorShow PRIVATE OpenGL::GL)
  kw_display_test(MotionEditorShow MotionEditorViewsDisplayTest.cpp KW_MEDITOR_SHOW_PATH)
  # The under-base pane and the take page in the same program.
  target_sources(MotionEditorShow PRIVATE ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorTakesShow.cpp)
  kw_display_test(MotionEditorShow MotionEditorTakesDisplayTest.cpp KW_MEDITOR_SHOW_PATH)
  # The key-frame, object and sound property panels in the same program.
  target_sources(MotionEditorShow PRIVATE ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorShowPanels.cpp)
  kw_display_test(MotionEditorShow MotionEditorPanelsDisplayTest.cpp KW_MEDITOR_SHOW_PATH)
  # The key-frame graph beside the under-base pane in the same program.
  target_sources(MotionEditorShow PRIVATE ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorGraphShow.cpp)
  kw_display_test(MotionEditorShow MotionEditorGraphDisplayTest.cpp KW_MEDITOR_SHOW_PATH)
  # Editing key frames in the graph in the same program.
  target_sources(MotionEditorShow PRIVATE ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorGraphEditShow.cpp)
  kw_display_test(MotionEditorShow MotionEditorGraphEditDisplayTest.cpp KW_MEDITOR_SHOW_PATH)
  # The whole modal main dialog in the same program.
  target_sources(MotionEditorShow PRIVATE ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorMainShow.cpp)
  kw_display_test(MotionEditorShow MotionEditorMainDisplayTest.cpp KW_MEDITOR_SHOW_PATH)
  # A caption's run of the main dialog in the same program.
  target_sources(MotionEditorShow PRIVATE ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorCaptionShow.cpp)
  kw_display_test(MotionEditorShow MotionEditorCaptionDisplayTest.cpp KW_MEDITOR_SHOW_PATH)
  # The motion edit dialog in the same program.
  target_sources(MotionEditorShow PRIVATE ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorEditMotionShow.cpp)
  kw_display_test(MotionEditorShow MotionEditorEditMotionDisplayTest.cpp KW_MEDITOR_SHOW_PATH)
  # Clicks on an object's row and a motion row of the main dialog in the
  # same program.
  target_sources(MotionEditorShow PRIVATE ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorObjectRowShow.cpp)
  kw_display_test(MotionEditorShow MotionEditorObjectRowDisplayTest.cpp KW_MEDITOR_SHOW_PATH)
endif()
if(X11_FOUND AND X11_Xtst_FOUND AND TARGET editor_fake_script)
  # The script window over the stand-in script library.
  kw_display_host(ScriptShow ScriptDisplayTest.cpp KW_SCRIPT_SHOW_PATH)
  add_dependencies(editor_display_tests editor_fake_script)
  kw_file_definitions(KW_FAKE_SCRIPT_PATH="$<TARGET_FILE:editor_fake_script>"
    ${CMAKE_CURRENT_LIST_DIR}/ScriptDisplayTest.cpp)
endif()
if(X11_FOUND AND X11_Xtst_FOUND AND TARGET VyrSystemW64Ui)
  # A window output's picture in a view, from the software renderer or the
  # 3D renderer's preview.
  find_package(OpenGL REQUIRED)
  add_executable(RenderViewShow ${CMAKE_CURRENT_LIST_DIR}/RenderViewShow.cpp)
  kw_test_code(RenderViewShow)
  target_link_libraries(RenderViewShow PRIVATE VyrSystemW64Ui Lumora3DRender2 KwPlatformGL KwPlatformQt Qt6::Widgets
                        X11::xcb OpenGL::GL ${CMAKE_DL_LIBS})
  # Render library 1 is loaded by name from its file, as the engine loads it.
  add_dependencies(RenderViewShow Lumora3DRender)
  kw_file_definitions(KW_RENDER_LIBRARY="$<TARGET_FILE:Lumora3DRender>" ${CMAKE_CURRENT_LIST_DIR}/RenderViewShow.cpp)
  target_sources(editor_display_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/RenderViewDisplayTest.cpp)
  add_dependencies(editor_display_tests RenderViewShow)
  kw_file_definitions(KW_RENDER_VIEW_SHOW_PATH="$<TARGET_FILE:RenderViewShow>"
    ${CMAKE_CURRENT_LIST_DIR}/RenderViewDisplayTest.cpp)
  kw_file_definitions(KW_DISPLAY_OUTPUT_DIR="${CMAKE_BINARY_DIR}/Testing/display"
    ${CMAKE_CURRENT_LIST_DIR}/RenderViewDisplayTest.cpp)
endif()
if(X11_FOUND AND X11_Xtst_FOUND AND TARGET VyrSystemW64Ui)
  # The playout engine's preview window alone, its edges dragged.
  add_executable(VideoPreviewShow ${CMAKE_CURRENT_LIST_DIR}/VideoPreviewShow.cpp)
  kw_test_code(VideoPreviewShow)
  target_link_libraries(VideoPreviewShow PRIVATE CptBoardControls VyrSystemW64Ui KwPlatformQt Qt6::Widgets)
  target_sources(editor_display_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/VideoPreviewDisplayTest.cpp)
  add_dependencies(editor_display_tests VideoPreviewShow)
  kw_file_definitions(KW_VIDEO_PREVIEW_SHOW_PATH="$<TARGET_FILE:VideoPreviewShow>"
    ${CMAKE_CURRENT_LIST_DIR}/VideoPreviewDisplayTest.cpp)
  kw_file_definitions(KW_DISPLAY_OUTPUT_DIR="${CMAKE_BINARY_DIR}/Testing/display"
    ${CMAKE_CURRENT_LIST_DIR}/VideoPreviewDisplayTest.cpp)
  # The file dialog's preview picture, files chosen in its list.
  kw_display_host(ImageStaticShow ImageStaticDisplayTest.cpp KW_IMAGE_STATIC_SHOW_PATH)
  # The playout engine's remote debug and next-output windows.
  kw_display_host(PlayoutWindowsShow PlayoutWindowsDisplayTest.cpp KW_PLAYOUT_WINDOWS_SHOW_PATH)
  # The output control's status window and the output manager's timing window.
  kw_display_host(OutputDebugShow OutputDebugDisplayTest.cpp KW_OUTPUT_DEBUG_SHOW_PATH)
  # The fake renderer reports a broken lock protocol as a test failure.
  target_link_libraries(OutputDebugShow PRIVATE VyrSystemW64Ui Lumora3DCommon system_fake_render2 GTest::gtest)
  # A playout engine connected to the window and the file devices with its own windows.
  kw_display_host(PlayoutEngineShow PlayoutEngineDisplayTest.cpp KW_PLAYOUT_ENGINE_SHOW_PATH)
  # The caption preview dialog: a caption taken and cleared by its buttons.
  kw_display_host(PreviewDlgShow PreviewDlgDisplayTest.cpp KW_PREVIEW_DLG_SHOW_PATH)
endif()
if(X11_FOUND AND X11_Xtst_FOUND AND TARGET Lumora3DMotionSelector)
  # The motion selector on the render library's own renderer; the program
  # lives with the library's tests.
  add_executable(MotionSelectShow ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionSelectShow.cpp)
  target_link_libraries(MotionSelectShow PRIVATE Lumora3DMotionSelector Lumora3DUiKit Lumora3DCommon CptBoardControls
                        KwPlatformQt KwPlatform X11::xcb)
  kw_test_code(MotionSelectShow)
  kw_display_test(MotionSelectShow MotionSelectDisplayTest.cpp KW_MSELECT_SHOW_PATH)
endif()
