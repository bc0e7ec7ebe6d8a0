# Written by scripts/unity-groups from a build folder: each test program
# below compiles its files in these groups (UNITY_BUILD_MODE GROUP, see
# KwPrecompiled.cmake). A file in no group compiles alone, so a new file
# never breaks a neighbour; run the script again to group it.
# programme_tests: 54 files in 11 groups, 1 alone
if(TARGET programme_tests)
  list(APPEND _kw_unity_grouped programme_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/tests/QvsTablesTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/QvsFilesTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/QvsScSelectInitTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/QVSProgramDataEnvTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/QvsProgramJobsTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/QvsScSelectMainTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/QvsWaitCursorTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/KitTestSupport.cpp
    TARGET_DIRECTORY programme_tests PROPERTY UNITY_GROUP programme_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/tests/QvsScSelectOpenTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/QvsScDataTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/QvsProgramCopyTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/KWStaticEditTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/KWGuideCtrl2Test.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/KWListCtrlPaintTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/KWListCtrlInputTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/KWComboCtrlTest.cpp
    TARGET_DIRECTORY programme_tests PROPERTY UNITY_GROUP programme_tests_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/tests/ItemCoopeRationTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/QvsAutoBroadcastTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/QvsOrderDbPassesTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/KWListCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/CalendarSelectTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/KWTabCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/QvsWindowAccessorsTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/QvsCopyDeleteEngineTest.cpp
    TARGET_DIRECTORY programme_tests PROPERTY UNITY_GROUP programme_tests_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/tests/KWButtonTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/QvsHistoryCleanupTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/ProgrammeSelectOpsTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/ProgressDialogTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/DateSelectDlgTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/QvsEngineUiTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/FileSelectTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/ProgrammeSelectListsTest.cpp
    TARGET_DIRECTORY programme_tests PROPERTY UNITY_GROUP programme_tests_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/tests/ProgrammeSelectWindowTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/FileSelectDateTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/ProgrammeCopyDlgTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/ProgramTabPage4ModelTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/ProgramTabPageModelsTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/ItemLinkUpdateTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/QvsBroadcastWriterTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/ProgramTabPages56Test.cpp
    TARGET_DIRECTORY programme_tests PROPERTY UNITY_GROUP programme_tests_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/tests/ProgrammeSelectOpenTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/ProgramTabPage56ModelTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/ProgramTabPage4Test.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/ProgramTabPagesTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/ProgrammeSmallDialogsTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/NextTitleDlgTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/MakeOaDateTest.cpp
    TARGET_DIRECTORY programme_tests PROPERTY UNITY_GROUP programme_tests_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/tests/BroadcastCopyDlgTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/MakeProgramTest.cpp
    TARGET_DIRECTORY programme_tests PROPERTY UNITY_GROUP programme_tests_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/tests/BroadcastCopyTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/MakeBroadcastTest.cpp
    TARGET_DIRECTORY programme_tests PROPERTY UNITY_GROUP programme_tests_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/tests/ProgrammeOperationsTest.cpp
    TARGET_DIRECTORY programme_tests PROPERTY UNITY_GROUP programme_tests_8)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/tests/ProgrammeSelectDatesTest.cpp
    TARGET_DIRECTORY programme_tests PROPERTY UNITY_GROUP programme_tests_9)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/tests/ProgrammeSelectStaticTest.cpp
    TARGET_DIRECTORY programme_tests PROPERTY UNITY_GROUP programme_tests_10)
endif()
# cptwebconv2_tests: 16 files in 5 groups, 5 alone
if(TARGET cptwebconv2_tests)
  list(APPEND _kw_unity_grouped cptwebconv2_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/CommandPacketTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/CopyDataRequestsTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/QvsPathsTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/ServerJournalTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/ServerSettingsTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/TagAddressTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/CaptionFilingTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/MovieSaveTest.cpp
    TARGET_DIRECTORY cptwebconv2_tests PROPERTY UNITY_GROUP cptwebconv2_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/ServerIntakeTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/VyrThreadLogTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/ScheduleCommandsTest.cpp
    TARGET_DIRECTORY cptwebconv2_tests PROPERTY UNITY_GROUP cptwebconv2_tests_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/FilingTestSupport.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/AddressNoticesTest.cpp
    TARGET_DIRECTORY cptwebconv2_tests PROPERTY UNITY_GROUP cptwebconv2_tests_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/Ex3DCommandsTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/ObjectCommandsTest.cpp
    TARGET_DIRECTORY cptwebconv2_tests PROPERTY UNITY_GROUP cptwebconv2_tests_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/CaptionFileCommandsTest.cpp
    TARGET_DIRECTORY cptwebconv2_tests PROPERTY UNITY_GROUP cptwebconv2_tests_4)
endif()
# cptgraphcreate_tests: 9 files in 3 groups, 4 alone
if(TARGET cptgraphcreate_tests)
  list(APPEND _kw_unity_grouped cptgraphcreate_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/CptGraphCellsTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/CptGraphCommandLineTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/KWScrollBarTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/KWSpinCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/CptGraphDialogsTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/KitTestSupport.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/CptGraphCreateViewTest.cpp
    TARGET_DIRECTORY cptgraphcreate_tests PROPERTY UNITY_GROUP cptgraphcreate_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/CptGraphSettingsTest.cpp
    TARGET_DIRECTORY cptgraphcreate_tests PROPERTY UNITY_GROUP cptgraphcreate_tests_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/CptGraphConverterTest.cpp
    TARGET_DIRECTORY cptgraphcreate_tests PROPERTY UNITY_GROUP cptgraphcreate_tests_2)
endif()
# cptmonitor_tests: 10 files in 2 groups, 0 alone
if(TARGET cptmonitor_tests)
  list(APPEND _kw_unity_grouped cptmonitor_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/tests/CptMonitorCoreTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/tests/CptMonitorProgramTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/tests/ItemDownloaderTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/tests/MonitorControlsTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/tests/MonitorPlayTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/tests/MonitorLayoutTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/tests/MonitorPicturesTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/tests/MonitorRealOutputTest.cpp
    TARGET_DIRECTORY cptmonitor_tests PROPERTY UNITY_GROUP cptmonitor_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/FakeLumora3DRender2.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/tests/EditorRoadTest.cpp
    TARGET_DIRECTORY cptmonitor_tests PROPERTY UNITY_GROUP cptmonitor_tests_1)
endif()
# system_ui_tests: 10 files in 3 groups, 1 alone
if(TARGET system_ui_tests)
  list(APPEND _kw_unity_grouped system_ui_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/LogDebugDlgTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoWindowTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/FakeLumora3DRender2.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VacLineNextWindowTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/ImageStaticTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/PlayoutWindowsUiTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VyrPreviewDlgTest.cpp
    TARGET_DIRECTORY system_ui_tests PROPERTY UNITY_GROUP system_ui_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/KwRenderViewTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VideoDebugDlgTest.cpp
    TARGET_DIRECTORY system_ui_tests PROPERTY UNITY_GROUP system_ui_tests_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/PlayoutWindowsQtTest.cpp
    TARGET_DIRECTORY system_ui_tests PROPERTY UNITY_GROUP system_ui_tests_2)
endif()
# cptoutput_tests: 6 files in 1 groups, 2 alone
if(TARGET cptoutput_tests)
  list(APPEND _kw_unity_grouped cptoutput_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptOutput/tests/CptOutputArgsTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptOutput/tests/CptOutputAppTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptOutput/tests/SystemInfoFileTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptOutput/tests/CptOutputWorkerTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptOutput/tests/CptOutputDialogsTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/KitTestSupport.cpp
    TARGET_DIRECTORY cptoutput_tests PROPERTY UNITY_GROUP cptoutput_tests_0)
endif()
# cptdrawctrl_tests: 7 files in 1 groups, 1 alone
if(TARGET cptdrawctrl_tests)
  list(APPEND _kw_unity_grouped cptdrawctrl_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/CroppingTestSupport.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/CroppingRecordTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/CroppingEditTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/CroppingViewsTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/CroppingSettingDialogTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/CroppingScene3DTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/CroppingWaitTest.cpp
    TARGET_DIRECTORY cptdrawctrl_tests PROPERTY UNITY_GROUP cptdrawctrl_tests_0)
endif()
# render_tests: 3 files in 1 groups, 3 alone
if(TARGET render_tests)
  list(APPEND _kw_unity_grouped render_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/render/tests/QvoObjectTest.cpp
    ${PROJECT_SOURCE_DIR}/render/tests/VyrRenderSettingsTest.cpp
    ${PROJECT_SOURCE_DIR}/render/tests/VyrRenderLibraryTest.cpp
    TARGET_DIRECTORY render_tests PROPERTY UNITY_GROUP render_tests_0)
endif()
# qvofontchanger_tests: 1 files in 1 groups, 7 alone
if(TARGET qvofontchanger_tests)
  list(APPEND _kw_unity_grouped qvofontchanger_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/tests/KitTestSupport.cpp
    TARGET_DIRECTORY qvofontchanger_tests PROPERTY UNITY_GROUP qvofontchanger_tests_0)
endif()
# editor_display_tests: 57 files in 8 groups, 1 alone
if(TARGET editor_display_tests)
  list(APPEND _kw_unity_grouped editor_display_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/tests/display/XSession.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/CptBoardDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/DecorateDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/FilterDialogDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/ConvertHsbDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/ArrowPadDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/AlignLayerDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/EffectDialogDisplayTest.cpp
    TARGET_DIRECTORY editor_display_tests PROPERTY UNITY_GROUP editor_display_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/tests/display/AutotextDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/AutotextSettingDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/ToolDialogsDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/LogoMaskDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/ImageProcDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/CutInfoDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/QvsDialogsDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/SceneDialogsDisplayTest.cpp
    TARGET_DIRECTORY editor_display_tests PROPERTY UNITY_GROUP editor_display_tests_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/tests/display/StylePaletteDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/StylePalettePaneDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/ObjectPalettePaneDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/StylePaneDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/TemplatePaneDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/TagEditDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/ColorPaletteDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/ExportDisplayTest.cpp
    TARGET_DIRECTORY editor_display_tests PROPERTY UNITY_GROUP editor_display_tests_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/tests/display/ObjectPaletteDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/SettingsDialogsDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/PackagePaneDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/PackageOutputDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/PackageQvsDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/ProofDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/OutputDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/PsPluginDisplayTest.cpp
    TARGET_DIRECTORY editor_display_tests PROPERTY UNITY_GROUP editor_display_tests_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/tests/display/CroppingDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/MotionEditorDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/ScriptDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/RenderViewDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/VideoPreviewDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/ImageStaticDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/PlayoutWindowsDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/OutputDebugDisplayTest.cpp
    TARGET_DIRECTORY editor_display_tests PROPERTY UNITY_GROUP editor_display_tests_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/tests/display/PlayoutEngineDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/PreviewDlgDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/ListCtrlDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/ScSelectControlsDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/ComboCtrlDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/ProgrammeDialogsDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/NextTitleDlgDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/ProgrammeDialogDisplayTest.cpp
    TARGET_DIRECTORY editor_display_tests PROPERTY UNITY_GROUP editor_display_tests_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/tests/display/BroadcastDialogsDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/ProgrammeSelectDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/PlaylistSelectDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/DateSelectDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/CptOutputDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/CptGraphCreateDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/CptWebConv2DisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/CptMonitorDisplayTest.cpp
    TARGET_DIRECTORY editor_display_tests PROPERTY UNITY_GROUP editor_display_tests_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/QvoFontChanger/tests/QvoFontChangerDisplayTest.cpp
    TARGET_DIRECTORY editor_display_tests PROPERTY UNITY_GROUP editor_display_tests_7)
endif()
# engine_tests: 32 files in 17 groups, 10 alone
if(TARGET engine_tests)
  list(APPEND _kw_unity_grouped engine_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/EngineLogTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawCommandEditTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawCommandTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawFontsTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/ResourceFontOrderTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawCommandPropertyTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawCommandLayerTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/EngineSettingsTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/CatalogueSettingsTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileChangeTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileFillTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileSectionsTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileLayerTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFile3DTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileTimerTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileTimingTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileSlideTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileClipboardTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileLayTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileQvo2Test.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlAlignTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlDropTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlLogoTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/Layer3DTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawnPictureTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlTextProcessTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlUpdateTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlParamTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlPaletteTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerStepTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/Lumora3DCommonTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlCompositeTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/KeptScratchTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlSelectTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlMoveTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlSlideTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlStepTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawGroupMembersTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawGroupTextTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawInfoTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawInfoGroupsTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawInfoFigureTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawRectMediaTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawPictureTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawAnimeTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawContImageTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawMovieTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawBoxTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawLineTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawPolyTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawSlideTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawTextTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawVideoTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawTimerTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawGroupTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawAfterEffectsTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDraw3DTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawCharTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawCharGlyphTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/GlyphCoverageCacheTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/SplineCurveTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawGraph2PenTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/KWRotateTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/NtscFilterTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/KWFillMapGradTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawText2Test.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawText2LayoutTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/AutotextTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/AutotextResultsTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/AutotextTimeTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_8)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/CashClipboardTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CsvTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileOpsTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsObjectListTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileImagesTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFile3DTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileImageTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_9)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFilePackTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileOpenTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileSideTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileSideLayerTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileCheckTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CashCollectionTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_10)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawCommandSelectTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileObjectTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/Layer3DMotionTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlHsbTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlVertexTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlPictureTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlTextTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlFontTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_11)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawCommandTextTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileDocumentTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/Layer3DTextTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlConvertTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawGroupSplitTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawLogoTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/SpreadCoverageCacheTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawGraph2Test.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_12)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileKindsTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawObjectTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawTextRubyTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/KWDecorateTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/KWFillterTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_13)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileTextTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawGraph2DrawTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/KWFillMapTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileExportTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_14)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawTextGeomTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawGraph2RasterTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/KWDrawFilterTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileSaveTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_15)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileSaveWholeTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CashPackTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_16)
endif()
# system_tests: 21 files in 15 groups, 15 alone
if(TARGET system_tests)
  list(APPEND _kw_unity_grouped system_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/KwTextFileTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VyrFilesTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VyrLogTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VyrSystemW64Test.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/CptEnvFileTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/CptSystemEnvTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/QvsFileLockTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/CGLockTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/CalcTakeCountTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KWCommonTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VyrMessageTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/BlSockTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/SockSvTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwkSock2Test.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/CptTCPIPTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/OnlineClientTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/QvoConvertTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/QvoConvertObjectsTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/OdmlWriterTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/SysGVHQCtrlModuleTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/MxfAudioInputTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/ToshibaJ2KCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/MxfLayoutTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/MxfPartWritersTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/MxfWriterReadBackTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/MovieFirstFrameTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoResizeTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoCheckTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoEngineTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoLayerVacTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoCommandTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoAdjustTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoCaptureTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/PlayoutEnginesTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoRemoteTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwImgFillterTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwMakeCompTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/OutputCaptoTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/FfmpegTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/LogWriteTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/Plumo3DLogTextTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/PlumoTimerTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputSaveImageTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputInterfaceTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputInterface3DTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/OutputRendererTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputPlacementTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/FakeLumora3DRender2.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/Lumora3DRender2Test.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/OutputCaptoCompTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/OutputCaptoConvertTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/OutputCaptoEffectTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/OutputCaptoPlayTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/OutputCaptoSceneTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VacOutputManagerTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/RemoteOutputCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VyrAudioCtrlPCTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VyrAudioCtrlVacTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/SimpleWavePlayTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/PlumoVacTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VacLineCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VacLineRender2Test.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputInterfaceVacBaseTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputInterfaceVacTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputInterfaceWndTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwSoftShdConvertTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/SceneAudioCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/CounterCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/PlumoTimerCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/PlayoutSoakTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_8)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/VyrRecordFilesTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/ProgramListDataTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/SockFrameTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/QvoConvertItemsTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/QvoConvertDecorationsTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoBaseTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoLayerTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VyrThumbTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_9)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/QvoConvertTextsTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/MakeAviCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoLayerWndTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/NextImageParamTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputTimerTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputTimerVacTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_10)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoNextTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwSoftRenderTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/YuvPackerTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_11)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputSceneTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputInterfaceVac3DTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_12)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputInterfaceWndEffectsTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_13)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputTimerWndTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_14)
endif()
# scene3d_tests: 27 files in 17 groups, 20 alone
if(TARGET scene3d_tests)
  list(APPEND _kw_unity_grouped scene3d_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/LogTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/MShareTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/GlErrorListTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/ErrorRecoderTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/EditorObjectTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DObjectTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/MotionLoaderTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/KeyFrameArrayTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/MotionTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/FrameGroupArrayTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/GlContextTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/TextureFitTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/OutlineBuildTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/TextureSourceTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/TextureChannelTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/EffectGlHelpersTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/TextureAtlasTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/EffectTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/MeshTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DFigureTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lm3dGlCallLog.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/LayerSortTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DLayerTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lumora3DSceneTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lumora3DSceneObjectsTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lumora3DSceneMaterialsTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglBindingTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/ModelSceneTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/FBXNodeAnimationTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lm3dAudioCtrlPCTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/ZilImageTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/ZilTargaTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/ZilGifTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/ZilAviTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/ZilCodecTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/ZilPsdTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/ImageFileTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglMatrixTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglLogTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglCapabilitiesTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglPBufferTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglRendCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglTexturesTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglMovieTextureTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglEffectTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglKeyTrackTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglSceneTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglSceneDrawTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglStartupTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglRenderTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglScriptReaderTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/StopWatchEntityTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/BufferingTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/RenderGLTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/WaveformMonitorTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/TgaRleTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lumora3DRender2MainTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DR2SceneShadersTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Render2RenderCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DR2HWCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Render2CaptureCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/ZilImageFileTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/MPLibPluginTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/MPLibPluginMovieTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/MPLibPluginStillTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/MPlayerEngeneTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/R2MovieChannelsTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/YqWbxTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/YqQueueTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/GdiFdTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lm3dTextureStreamTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_8)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DDrawObjectTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/OutlineShapesTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/StreamingTextureBufferTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/SurfacePartsTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/MeshTextureTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr2DEffectDrawTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DObjectHandlesTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lumora3DSceneEffectsTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_9)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DMeshTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DSceneRenderTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lumora3DCaptureTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DR2InputSDITest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/YqServerTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_10)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr2DEffectTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglScriptKeywordsTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/YqDitTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_11)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DGroupTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglScriptAnimationTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/YqCoreTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_12)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DMojiLineTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglScriptGeometryTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_13)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DSceneTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Render2PreviewCtrlTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_14)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DSoundTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Render2OutputCtrlTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_15)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglNodesTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Render2OutputGLSLTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_16)
endif()
# board_tests: 6 files in 10 groups, 0 alone
if(TARGET board_tests)
  list(APPEND _kw_unity_grouped board_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/tests/VbMixerTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/VirtualMachineTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/VirtualClockTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/VbPoolTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/VbSurfaceCopyTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/VbAudioTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/VbSystemTopologyTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/FrameTimingTest.cpp
    TARGET_DIRECTORY board_tests PROPERTY UNITY_GROUP board_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/tests/ComposeLayerTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/PixelRoutinesTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/ThreadLogTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/EngineManagerTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/MioTpCompositorTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/MioTpInputOutputTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/BoardConfigManagerTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/TopologyNoticesTest.cpp
    TARGET_DIRECTORY board_tests PROPERTY UNITY_GROUP board_tests_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/tests/KwfbCsTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/MioThreadTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/MioSessionTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/MioBaseTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/MioCopyThreadTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/KwMioTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/Kw3DPBufTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/MioCaptureTest.cpp
    TARGET_DIRECTORY board_tests PROPERTY UNITY_GROUP board_tests_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/tests/BgCapTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/KwVacTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/ActionControlTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/FieldCopyTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/VbFileReaderTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/MovieTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/EfMovieTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/SoundTest.cpp
    TARGET_DIRECTORY board_tests PROPERTY UNITY_GROUP board_tests_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/tests/AudioDirectTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/KwkSockTest.cpp
    TARGET_DIRECTORY board_tests PROPERTY UNITY_GROUP board_tests_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/tests/ScrollTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/FullFadeTest.cpp
    TARGET_DIRECTORY board_tests PROPERTY UNITY_GROUP board_tests_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/tests/RollSpTest.cpp
    TARGET_DIRECTORY board_tests PROPERTY UNITY_GROUP board_tests_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/tests/Scroll2Test.cpp
    TARGET_DIRECTORY board_tests PROPERTY UNITY_GROUP board_tests_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/tests/SlideTest.cpp
    TARGET_DIRECTORY board_tests PROPERTY UNITY_GROUP board_tests_8)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/tests/AnimeTest.cpp
    TARGET_DIRECTORY board_tests PROPERTY UNITY_GROUP board_tests_9)
endif()
# platform_tests: 4 files in 6 groups, 0 alone
if(TARGET platform_tests)
  list(APPEND _kw_unity_grouped platform_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/tests/CStringTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/FormatTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/CodePageTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/GeometryTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/ClockTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/NamesTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/CrtNumbersTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/UuidTest.cpp
    TARGET_DIRECTORY platform_tests PROPERTY UNITY_GROUP platform_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/tests/ThreadSyncTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/AllocatorTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/FrameBlocksTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/FileTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/ArchiveTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/WinPathTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/RegistryTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/SafeWriteTest.cpp
    TARGET_DIRECTORY platform_tests PROPERTY UNITY_GROUP platform_tests_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/tests/ShellFilesTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/FolderSwitchTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/HeldTempTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/MemFileTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/MessageTargetTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/SharedMemoryTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/NamedSyncTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/ProcessTest.cpp
    TARGET_DIRECTORY platform_tests PROPERTY UNITY_GROUP platform_tests_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/tests/TextLibraryTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/MessageBoxTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/ClipboardTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/CommandLineTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/VirtualClockTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/AudioSinkTest.cpp
    TARGET_DIRECTORY platform_tests PROPERTY UNITY_GROUP platform_tests_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/tests/FontsTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/GdiTextTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/GdiDrawTextTest.cpp
    TARGET_DIRECTORY platform_tests PROPERTY UNITY_GROUP platform_tests_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/tests/GdiTextOutlineTest.cpp
    TARGET_DIRECTORY platform_tests PROPERTY UNITY_GROUP platform_tests_5)
endif()
# raster_tests: 4 files in 5 groups, 1 alone
if(TARGET raster_tests)
  list(APPEND _kw_unity_grouped raster_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/tests/BoxTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/BwDrawInfoTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/KWBitKernelsTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/KWBitmapTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/KWFrameBufferTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/KWFrameMemoryTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/KWPixelKernelsTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/KWResizeTest.cpp
    TARGET_DIRECTORY raster_tests PROPERTY UNITY_GROUP raster_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/tests/KWBwDrawTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/DrawGraphTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/GraphScanTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/DibTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/ImgFileTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/KWPictImageTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/MalformedImageFileTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/KWTargaImageTest.cpp
    TARGET_DIRECTORY raster_tests PROPERTY UNITY_GROUP raster_tests_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/tests/KWAnimatedGIFTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/TextLayoutTest.cpp
    TARGET_DIRECTORY raster_tests PROPERTY UNITY_GROUP raster_tests_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/tests/KWBwDrawFillTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/GraphScanCanvasTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/ImgFileLTTest.cpp
    TARGET_DIRECTORY raster_tests PROPERTY UNITY_GROUP raster_tests_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/tests/ImgFileLTExTest.cpp
    TARGET_DIRECTORY raster_tests PROPERTY UNITY_GROUP raster_tests_4)
endif()
# datareaders_tests: 0 files in 1 groups, 2 alone
if(TARGET datareaders_tests)
  list(APPEND _kw_unity_grouped datareaders_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/datareaders/tests/CsvFileAnalyzerTest.cpp
    ${PROJECT_SOURCE_DIR}/datareaders/tests/XmlDeserializerTest.cpp
    ${PROJECT_SOURCE_DIR}/datareaders/tests/NumberRendererTest.cpp
    ${PROJECT_SOURCE_DIR}/datareaders/tests/XlsxFileAnalyzerTest.cpp
    ${PROJECT_SOURCE_DIR}/datareaders/tests/ReaderLimitsTest.cpp
    ${PROJECT_SOURCE_DIR}/datareaders/tests/TyphoonInfoFileTest.cpp
    ${PROJECT_SOURCE_DIR}/datareaders/tests/CommonTyphoonFileTest.cpp
    TARGET_DIRECTORY datareaders_tests PROPERTY UNITY_GROUP datareaders_tests_0)
endif()
