# Written by scripts/unity-groups from a build folder: each program and
# library below compiles its files in these groups (UNITY_BUILD_MODE GROUP,
# see KwPrecompiled.cmake). A file in no group compiles alone, so a new file
# never breaks a neighbour; run the script again to group it.
# programme_tests: 1 files in 12 groups, 1 alone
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
    ${PROJECT_SOURCE_DIR}/programme/tests/QvsBroadcastSwitchTest.cpp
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
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/tests/FileSelectDateOpsTest.cpp
    TARGET_DIRECTORY programme_tests PROPERTY UNITY_GROUP programme_tests_11)
endif()
# cptwebconv2_tests: 0 files in 5 groups, 1 alone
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
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/CaptionFileCommandsTest.cpp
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
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/ServerChannelsTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/ServerDialogTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/TextCommandsTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/tests/ImageCommandsTest.cpp
    TARGET_DIRECTORY cptwebconv2_tests PROPERTY UNITY_GROUP cptwebconv2_tests_4)
endif()
# cptgraphcreate_tests: 0 files in 3 groups, 2 alone
if(TARGET cptgraphcreate_tests)
  list(APPEND _kw_unity_grouped cptgraphcreate_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/CptGraphCellsTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/CptGraphCommandLineTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/FakeToolSupport.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/KWScrollBarTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/KWSpinCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/CptGraphDialogsTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/KitTestSupport.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/CptGraphCreateViewTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/CptGraphProgramTest.cpp
    TARGET_DIRECTORY cptgraphcreate_tests PROPERTY UNITY_GROUP cptgraphcreate_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/CptGraphSettingsTest.cpp
    TARGET_DIRECTORY cptgraphcreate_tests PROPERTY UNITY_GROUP cptgraphcreate_tests_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/CptGraphConverterTest.cpp
    TARGET_DIRECTORY cptgraphcreate_tests PROPERTY UNITY_GROUP cptgraphcreate_tests_2)
endif()
# cptmonitor_tests: 0 files in 1 groups, 0 alone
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
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/tests/EditorRoadTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/tests/MonitorSoftPictureTest.cpp
    TARGET_DIRECTORY cptmonitor_tests PROPERTY UNITY_GROUP cptmonitor_tests_0)
endif()
# system_ui_tests: 0 files in 3 groups, 1 alone
if(TARGET system_ui_tests)
  list(APPEND _kw_unity_grouped system_ui_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/LogDebugDlgTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoWindowTest.cpp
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
# cptoutput_tests: 1 files in 1 groups, 0 alone
if(TARGET cptoutput_tests)
  list(APPEND _kw_unity_grouped cptoutput_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptOutput/tests/CptOutputArgsTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptOutput/tests/CptOutputAppTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptOutput/tests/SystemInfoFileTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptOutput/tests/CptOutputWorkerTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptOutput/tests/CptOutputDialogsTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/FakeToolSupport.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/KitTestSupport.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptOutput/tests/CptOutputProgramTest.cpp
    TARGET_DIRECTORY cptoutput_tests PROPERTY UNITY_GROUP cptoutput_tests_0)
endif()
# cptdrawctrl_tests: 1 files in 1 groups, 0 alone
if(TARGET cptdrawctrl_tests)
  list(APPEND _kw_unity_grouped cptdrawctrl_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/tests/CroppingTestSupport.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/tests/CroppingRecordTest.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/tests/CroppingEditTest.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/tests/CroppingViewsTest.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/tests/CroppingSettingDialogTest.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/tests/CroppingScene3DTest.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/tests/CroppingWaitTest.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/tests/CroppingLauncherTest.cpp
    TARGET_DIRECTORY cptdrawctrl_tests PROPERTY UNITY_GROUP cptdrawctrl_tests_0)
endif()
# render_tests: 1 files in 5 groups, 1 alone
if(TARGET render_tests)
  list(APPEND _kw_unity_grouped render_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/render/tests/QvoObjectTest.cpp
    ${PROJECT_SOURCE_DIR}/render/tests/VyrRenderSettingsTest.cpp
    ${PROJECT_SOURCE_DIR}/render/tests/VyrRenderLibraryTest.cpp
    ${PROJECT_SOURCE_DIR}/render/tests/VyrRender64Test.cpp
    ${PROJECT_SOURCE_DIR}/render/tests/VyrRender64LogTest.cpp
    ${PROJECT_SOURCE_DIR}/render/tests/VyrRenderOnAirTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/FakeToolSupport.cpp
    TARGET_DIRECTORY render_tests PROPERTY UNITY_GROUP render_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/render/tests/MainRenderTest.cpp
    ${PROJECT_SOURCE_DIR}/render/tests/VyrPathFoldTest.cpp
    ${PROJECT_SOURCE_DIR}/render/tests/VyrRenderCopyTest.cpp
    TARGET_DIRECTORY render_tests PROPERTY UNITY_GROUP render_tests_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/render/tests/VyrRenderCaptionsTest.cpp
    TARGET_DIRECTORY render_tests PROPERTY UNITY_GROUP render_tests_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/render/tests/VyrRenderFramesTest.cpp
    TARGET_DIRECTORY render_tests PROPERTY UNITY_GROUP render_tests_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/render/tests/VyrRenderSequenceHostTest.cpp
    TARGET_DIRECTORY render_tests PROPERTY UNITY_GROUP render_tests_4)
endif()
# qvofontchanger_tests: 0 files in 2 groups, 3 alone
if(TARGET qvofontchanger_tests)
  list(APPEND _kw_unity_grouped qvofontchanger_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/tests/KitTestSupport.cpp
    TARGET_DIRECTORY qvofontchanger_tests PROPERTY UNITY_GROUP qvofontchanger_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/QvoFontChanger/tests/QvoFontChangerCoreTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/QvoFontChanger/tests/FontExtractionTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/QvoFontChanger/tests/WaitForOutputToFinishDialogTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/QvoFontChanger/tests/QvoFontChangerDlgTest.cpp
    TARGET_DIRECTORY qvofontchanger_tests PROPERTY UNITY_GROUP qvofontchanger_tests_1)
endif()
# editor_display_tests: 2 files in 5 groups, 1 alone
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
    ${PROJECT_SOURCE_DIR}/editor/tests/display/WindowManagerStartDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/MotionEditorObjectRowDisplayTest.cpp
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
    ${PROJECT_SOURCE_DIR}/editor/tests/display/StylePaletteDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/StylePalettePaneDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/ObjectPalettePaneDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/StylePaneDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/TemplatePaneDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/TagEditDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/ColorPaletteDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/ExportDisplayTest.cpp
    TARGET_DIRECTORY editor_display_tests PROPERTY UNITY_GROUP editor_display_tests_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/tests/display/ObjectPaletteDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/SettingsDialogsDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/PackagePaneDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/PackageOutputDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/PackageQvsDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/ProofDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/OutputDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/PsPluginDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/CroppingDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/MotionEditorDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/ScriptDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/RenderViewDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/VideoPreviewDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/ImageStaticDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/PlayoutWindowsDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/OutputDebugDisplayTest.cpp
    TARGET_DIRECTORY editor_display_tests PROPERTY UNITY_GROUP editor_display_tests_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/tests/display/PlayoutEngineDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/PreviewDlgDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/ListCtrlDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/ScSelectControlsDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/ComboCtrlDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/ProgrammeDialogsDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/NextTitleDlgDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/ProgrammeDialogDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/BroadcastDialogsDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/ProgrammeSelectDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/PlaylistSelectDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/programme/tests/display/DateSelectDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/CptOutputDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/tests/CptGraphCreateDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/CptWebConv2DisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/CptMonitorDisplayTest.cpp
    TARGET_DIRECTORY editor_display_tests PROPERTY UNITY_GROUP editor_display_tests_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/tests/display/CptDrawLaunchDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/MotionEditorViewsDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/MotionEditorTakesDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/MotionEditorPanelsDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/MotionEditorGraphDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/MotionEditorGraphEditDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/MotionEditorMainDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/MotionEditorCaptionDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/MotionEditorEditMotionDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/editor/tests/display/MotionSelectDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/connector/tests/GeneratorImporterDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/smalltools/tests/VyrMovieMakerDisplayTest.cpp
    ${PROJECT_SOURCE_DIR}/tools/QvoFontChanger/tests/QvoFontChangerDisplayTest.cpp
    TARGET_DIRECTORY editor_display_tests PROPERTY UNITY_GROUP editor_display_tests_4)
endif()
# engine_tests: 0 files in 12 groups, 9 alone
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
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileTimingTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileSlideTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileClipboardTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileLayTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileQvo2Test.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlAlignTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlDropTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlLogoTest.cpp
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
    ${PROJECT_SOURCE_DIR}/engine/tests/Layer3DTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawnPictureTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlTextProcessTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlUpdateTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlParamTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlPaletteTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerStepTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawCommandSelectTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileObjectTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/Layer3DMotionTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlHsbTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlVertexTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlPictureTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlTextTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlFontTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/Lumora3DCommonTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlCompositeTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/KeptScratchTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlSelectTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlMoveTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlSlideTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlStepTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawGroupMembersTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawGroupTextTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawInfoTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawInfoGroupsTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawInfoFigureTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawRectMediaTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawPictureTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawAnimeTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawContImageTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawGroupTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawAfterEffectsTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDraw3DTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawCharTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawCharGlyphTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/GlyphCoverageCacheTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/SplineCurveTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawGraph2PenTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawMovieTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawBoxTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawLineTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawPolyTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawSlideTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawTextTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawVideoTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawTimerTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/KWRotateTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/NtscFilterTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/KWFillMapGradTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawText2Test.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawText2LayoutTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/AutotextTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/AutotextResultsTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/AutotextTimeTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/CashClipboardTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CsvTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileOpsTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsObjectListTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileImagesTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFile3DTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileImageTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFilePackTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileOpenTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileSideTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileSideLayerTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileCheckTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CashCollectionTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawCommandTextTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileDocumentTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/Layer3DTextTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlConvertTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawGroupSplitTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawLogoTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/SpreadCoverageCacheTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawGraph2Test.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QtHostBridgeTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileKindsTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LayerCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawObjectTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawTextRubyTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/KWDecorateTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/KWFillterTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/QvoFileTextTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawGraph2DrawTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/KWFillMapTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileExportTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_8)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/CptDrawTextGeomTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DrawGraph2RasterTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/KWDrawFilterTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileSaveTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_9)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileSaveWholeTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/CashPackTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_10)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/tests/Layer3DMotionTakeBackTest.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/DataSheetReaderOnDemand.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/LibzipOnDemand.cpp
    ${PROJECT_SOURCE_DIR}/engine/tests/QvsFileSaveBytesTest.cpp
    TARGET_DIRECTORY engine_tests PROPERTY UNITY_GROUP engine_tests_11)
endif()
# system_tests: 0 files in 16 groups, 7 alone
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
    ${PROJECT_SOURCE_DIR}/system/tests/QvoConvertTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/QvoConvertObjectsTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/OdmlWriterTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/SysGVHQCtrlModuleTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/MxfAudioInputTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/ToshibaJ2KCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/MxfLayoutTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/MxfPartWritersTest.cpp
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
    ${PROJECT_SOURCE_DIR}/system/tests/MxfWriterReadBackTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/MovieFirstFrameTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoResizeTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoCheckTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoEngineTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoLayerVacTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoCommandTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoAdjustTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoCaptureTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/PlayoutEnginesTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoRemoteTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwImgFillterTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwMakeCompTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/OutputCaptoTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/FfmpegTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/LogWriteTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/Plumo3DLogTextTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/PlumoTimerTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputSaveImageTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputInterfaceTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputInterface3DTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputPlacementTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/Lumora3DRender2Test.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/OutputCaptoCompTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/OutputCaptoConvertTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/OutputCaptoEffectTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/OutputCaptoPlayTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/OutputCaptoSceneTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VacOutputManagerTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/RemoteOutputCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VyrAudioCtrlPCTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VyrAudioCtrlVacTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/SimpleWavePlayTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/PlumoVacTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VacLineCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VacLineRender2Test.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputInterfaceVacBaseTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputInterfaceVacTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputInterfaceWndTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwSoftShdConvertTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/SceneAudioCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/CounterCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/PlumoTimerCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/PlayoutSoakTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/VyrRecordFilesTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/ProgramListDataTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/SockFrameTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/QvoConvertItemsTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/QvoConvertDecorationsTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoBaseTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoLayerTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/VyrThumbTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/Plumo3DCommonTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/QvoConvertTextsTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/MakeAviCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoLayerWndTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/NextImageParamTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputTimerTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputTimerVacTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_8)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoNextTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwSoftRenderTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/YuvPackerTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_9)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/QtHostClientTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputSceneTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputInterfaceVac3DTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_10)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputInterfaceWndEffectsTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwSoftSceneChangeTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwSoftSceneCtrl2Test.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_11)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/KwOutputTimerWndTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_12)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/Plumo3DOutputCtrlsTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/OutputCaptoLoadTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/OutputLayerCaptoTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_13)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/Plumo3DSceneCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/DirectOutputCtrlTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_14)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoOnAirTest.cpp
    ${PROJECT_SOURCE_DIR}/system/tests/KwVideoOutTest.cpp
    TARGET_DIRECTORY system_tests PROPERTY UNITY_GROUP system_tests_15)
endif()
# scene3d_tests: 0 files in 13 groups, 16 alone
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
    ${PROJECT_SOURCE_DIR}/scene3d/tests/ZilGifTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/ZilAviTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/ZilCodecTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/ZilPsdTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/ImageFileTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglMatrixTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglLogTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglCapabilitiesTest.cpp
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
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglStartupTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglRenderTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglScriptReaderTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/StopWatchEntityTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/BufferingTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/RenderGLTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/WaveformMonitorTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/TgaRleTest.cpp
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
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lumora3DRender2MainTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DR2SceneShadersTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Render2RenderCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DR2HWCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Render2CaptureCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/ZilImageFileTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/MPLibPluginTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/MPLibPluginMovieTest.cpp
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
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lumora3DRender2ThreadsTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglPBufferTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglRendCtrlTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglTexturesTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglMovieTextureTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglEffectTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglKeyTrackTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglSceneTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglSceneDrawTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DR2SceneCtrlTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DMojiLineTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglScriptGeometryTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/MPLibPluginStillTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/MPlayerEngeneTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/R2MovieChannelsTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/YqWbxTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/YqQueueTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/GdiFdTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lm3dTextureStreamTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DDrawObjectTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/OutlineShapesTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/StreamingTextureBufferTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/SurfacePartsTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/MeshTextureTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr2DEffectDrawTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DObjectHandlesTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lumora3DSceneEffectsTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lumora3DSceneFileTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DMeshTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DSceneRenderTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lumora3DCaptureTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DR2InputSDITest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/YqServerTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr2DEffectTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglScriptKeywordsTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/YqDitTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lm3dMovieHostTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_8)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DGroupTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglScriptAnimationTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/YqCoreTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_9)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DSceneTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Render2PreviewCtrlTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_10)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Vyr3DSoundTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Render2OutputCtrlTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_11)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/QglNodesTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Render2OutputGLSLTest.cpp
    TARGET_DIRECTORY scene3d_tests PROPERTY UNITY_GROUP scene3d_tests_12)
endif()
# board_tests: 0 files in 7 groups, 0 alone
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
    ${PROJECT_SOURCE_DIR}/board/tests/KwfbCsTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/MioThreadTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/MioSessionTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/MioBaseTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/MioCopyThreadTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/KwMioTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/Kw3DPBufTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/MioCaptureTest.cpp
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
    ${PROJECT_SOURCE_DIR}/board/tests/ScrollTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/FullFadeTest.cpp
    TARGET_DIRECTORY board_tests PROPERTY UNITY_GROUP board_tests_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/tests/BgCapTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/KwVacTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/ActionControlTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/FieldCopyTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/VbFileReaderTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/MovieTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/EfMovieTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/SoundTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/AudioDirectTest.cpp
    ${PROJECT_SOURCE_DIR}/board/tests/KwkSockTest.cpp
    TARGET_DIRECTORY board_tests PROPERTY UNITY_GROUP board_tests_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/tests/RollSpTest.cpp
    TARGET_DIRECTORY board_tests PROPERTY UNITY_GROUP board_tests_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/tests/Scroll2Test.cpp
    TARGET_DIRECTORY board_tests PROPERTY UNITY_GROUP board_tests_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/tests/SlideTest.cpp
    TARGET_DIRECTORY board_tests PROPERTY UNITY_GROUP board_tests_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/tests/AnimeTest.cpp
    TARGET_DIRECTORY board_tests PROPERTY UNITY_GROUP board_tests_6)
endif()
# platform_tests: 0 files in 2 groups, 4 alone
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
    ${PROJECT_SOURCE_DIR}/platform/tests/ThreadSyncTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/AllocatorTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/FrameBlocksTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/FileTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/ArchiveTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/WinPathTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/RegistryTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/SafeWriteTest.cpp
    TARGET_DIRECTORY platform_tests PROPERTY UNITY_GROUP platform_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/tests/FrameRowsTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/ShellFilesTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/FolderSwitchTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/HeldTempTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/MemFileTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/MessageTargetTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/SharedMemoryTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/NamedSyncTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/ProcessTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/TextLibraryTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/MessageBoxTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/ClipboardTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/CommandLineTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/VirtualClockTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/AudioSinkTest.cpp
    TARGET_DIRECTORY platform_tests PROPERTY UNITY_GROUP platform_tests_1)
endif()
# raster_tests: 0 files in 2 groups, 1 alone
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
    ${PROJECT_SOURCE_DIR}/raster/tests/KWBwDrawFillTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/GraphScanCanvasTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/ImgFileLTTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/KWAnimatedGIFTest.cpp
    ${PROJECT_SOURCE_DIR}/raster/tests/TextLayoutTest.cpp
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
    ${PROJECT_SOURCE_DIR}/raster/tests/ImgFileLTExTest.cpp
    TARGET_DIRECTORY raster_tests PROPERTY UNITY_GROUP raster_tests_1)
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
# VyrSystemW64: 7 files in 20 groups, 20 alone
if(TARGET VyrSystemW64)
  list(APPEND _kw_unity_grouped VyrSystemW64)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/base/KwTextFile.cpp
    ${PROJECT_SOURCE_DIR}/system/base/VyrSystemW64.cpp
    ${PROJECT_SOURCE_DIR}/system/base/VyrRecords.cpp
    ${PROJECT_SOURCE_DIR}/system/base/VyrEventKind.cpp
    ${PROJECT_SOURCE_DIR}/system/base/QvsFileLock.cpp
    ${PROJECT_SOURCE_DIR}/system/base/KWCommon.cpp
    ${PROJECT_SOURCE_DIR}/system/base/Render3DService.cpp
    ${PROJECT_SOURCE_DIR}/system/base/VyrMessage.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/base/VyrFiles.cpp
    ${PROJECT_SOURCE_DIR}/system/base/CptEnvFile.cpp
    ${PROJECT_SOURCE_DIR}/system/base/ProgramListData.cpp
    ${PROJECT_SOURCE_DIR}/system/base/CalcTakeCount.cpp
    ${PROJECT_SOURCE_DIR}/system/base/CGLock.cpp
    ${PROJECT_SOURCE_DIR}/system/net/BlSock.cpp
    ${PROJECT_SOURCE_DIR}/system/net/SockFrame.cpp
    ${PROJECT_SOURCE_DIR}/system/drawfile/QvoConvert.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/net/SockCl2.cpp
    ${PROJECT_SOURCE_DIR}/system/net/SockSv.cpp
    ${PROJECT_SOURCE_DIR}/system/net/KwkSock2.cpp
    ${PROJECT_SOURCE_DIR}/system/net/OnlineClient.cpp
    ${PROJECT_SOURCE_DIR}/system/drawfile/QvoConvertObjects.cpp
    ${PROJECT_SOURCE_DIR}/system/drawfile/QvoConvertItems.cpp
    ${PROJECT_SOURCE_DIR}/system/drawfile/QvoConvertTexts.cpp
    ${PROJECT_SOURCE_DIR}/system/drawfile/QvoConvertDecorations.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/net/CptTCPIP.cpp
    ${PROJECT_SOURCE_DIR}/system/net/KwOnlineCtrl.cpp
    ${PROJECT_SOURCE_DIR}/system/net/RemoteTargets.cpp
    ${PROJECT_SOURCE_DIR}/system/drawfile/QvoConvertLayers.cpp
    ${PROJECT_SOURCE_DIR}/outside/gvcodec/RiffFile.cpp
    ${PROJECT_SOURCE_DIR}/system/videowriters/GVHQCtrl.cpp
    ${PROJECT_SOURCE_DIR}/system/videowriters/WavResample.cpp
    ${PROJECT_SOURCE_DIR}/system/videowriters/ToshibaJ2KCtrl.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/outside/gvcodec/OdmlWriter.cpp
    ${PROJECT_SOURCE_DIR}/outside/gvcodec/GVHQCore.cpp
    ${PROJECT_SOURCE_DIR}/system/videowriters/MxfLayout.cpp
    ${PROJECT_SOURCE_DIR}/system/videowriters/MxfWriter.cpp
    ${PROJECT_SOURCE_DIR}/system/videowriters/MakeAviCtrl.cpp
    ${PROJECT_SOURCE_DIR}/system/videowriters/FfmpegLogSink.cpp
    ${PROJECT_SOURCE_DIR}/system/videowriters/QtMovieFile.cpp
    ${PROJECT_SOURCE_DIR}/outside/OvrinQtHost/MovieHostProcess.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/videowriters/MxfAudioInput.cpp
    ${PROJECT_SOURCE_DIR}/system/videowriters/MxfPrimer.cpp
    ${PROJECT_SOURCE_DIR}/system/videowriters/MovieFirstFrame.cpp
    ${PROJECT_SOURCE_DIR}/system/videowriters/QtMovieReader.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideo.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoResize.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoCheck.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoText.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/videowriters/MxfHeaderMetadata.cpp
    ${PROJECT_SOURCE_DIR}/system/output/QtHostClient.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoEngine.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoLayer.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoLayerWnd.cpp
    ${PROJECT_SOURCE_DIR}/system/output/OutputCapto.cpp
    ${PROJECT_SOURCE_DIR}/system/pictures/VyrThumb.cpp
    ${PROJECT_SOURCE_DIR}/system/output/Plumo3DLogText.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/videowriters/MxfPartWriters.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoThread.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoLayerVac.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoNext.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoNextLoad.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoDataClear.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoOnAir.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoOAPlay.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoOut.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoCommand.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoCapture.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoRemote.cpp
    ${PROJECT_SOURCE_DIR}/system/pictures/KwMakeComp.cpp
    ${PROJECT_SOURCE_DIR}/system/pictures/NextImageParam.cpp
    ${PROJECT_SOURCE_DIR}/system/output/LogWrite.cpp
    ${PROJECT_SOURCE_DIR}/system/output/KwOutputTimer.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_8)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoOutPlay.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoOutputFile.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/KwVideoAdjust.cpp
    ${PROJECT_SOURCE_DIR}/system/output/KwOutputPlacement.cpp
    ${PROJECT_SOURCE_DIR}/system/output/KwOutputScene.cpp
    ${PROJECT_SOURCE_DIR}/system/output/Plumo3D.cpp
    ${PROJECT_SOURCE_DIR}/system/output/OutputCaptoEffect.cpp
    ${PROJECT_SOURCE_DIR}/system/output/Lumora3DErrorText.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_9)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/output/PlumoTimer.cpp
    ${PROJECT_SOURCE_DIR}/system/output/KwOutputSaveImage.cpp
    ${PROJECT_SOURCE_DIR}/system/output/KwOutputInterface.cpp
    ${PROJECT_SOURCE_DIR}/system/output/OutputCtrlWindows.cpp
    ${PROJECT_SOURCE_DIR}/system/output/VyrAudioCtrl.cpp
    ${PROJECT_SOURCE_DIR}/system/output/SimpleWavePlay.cpp
    ${PROJECT_SOURCE_DIR}/system/output/KwOutputInterfaceVacCapture.cpp
    ${PROJECT_SOURCE_DIR}/system/output/KwOutputInterfaceVacDve.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_10)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/output/OutputCaptoConvert.cpp
    ${PROJECT_SOURCE_DIR}/system/output/WaveFileRead.cpp
    ${PROJECT_SOURCE_DIR}/system/output/VyrAudioCtrlVac.cpp
    ${PROJECT_SOURCE_DIR}/system/output/KwOutputInterfaceVac.cpp
    ${PROJECT_SOURCE_DIR}/system/output/KwOutputInterfaceVacEffects.cpp
    ${PROJECT_SOURCE_DIR}/system/output/KwOutputInterfaceVacSlide.cpp
    ${PROJECT_SOURCE_DIR}/system/output/KwOutputInterfaceVacObjects.cpp
    ${PROJECT_SOURCE_DIR}/system/output/TR57BoardSink.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_11)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/output/DirectOutputCtrl.cpp
    ${PROJECT_SOURCE_DIR}/system/output/RenderBoardCalls.cpp
    ${PROJECT_SOURCE_DIR}/system/output/KwOutputInterfaceWnd.cpp
    ${PROJECT_SOURCE_DIR}/system/output/KwOutputInterfaceWndEffects.cpp
    ${PROJECT_SOURCE_DIR}/system/output/soft/KwSoftRender.cpp
    ${PROJECT_SOURCE_DIR}/system/output/KwOutputTimerWnd.cpp
    ${PROJECT_SOURCE_DIR}/system/output/KwOutputCaptionTimers.cpp
    ${PROJECT_SOURCE_DIR}/system/output/soft/KwSoftSceneChange.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_12)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/output/DirectOutputThread.cpp
    ${PROJECT_SOURCE_DIR}/system/output/VyrAudioCtrlPC.cpp
    ${PROJECT_SOURCE_DIR}/system/output/soft/KwSoftScene.cpp
    ${PROJECT_SOURCE_DIR}/system/output/KwOutputTimerVac.cpp
    ${PROJECT_SOURCE_DIR}/system/output/soft/KwSoftRenderCtrl2.cpp
    ${PROJECT_SOURCE_DIR}/system/output/soft/KwSoftPicture.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_13)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/output/RemoteOutputCtrl.cpp
    ${PROJECT_SOURCE_DIR}/system/output/KwOutputInterfaceVac3D.cpp
    ${PROJECT_SOURCE_DIR}/system/output/soft/KwSoftSceneCtrl2.cpp
    ${PROJECT_SOURCE_DIR}/system/output/soft/KwSoftRender2.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_14)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/output/VacOutputManager.cpp
    ${PROJECT_SOURCE_DIR}/system/output/KwOutputInterfaceVacBase.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_15)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/output/VacLineCtrl.cpp
    ${PROJECT_SOURCE_DIR}/system/output/soft/KwSoftShdConvert.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_16)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/output/SceneAudioCtrl.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_17)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/output/CounterCtrl.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_18)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/output/PlumoTimerCtrl.cpp
    TARGET_DIRECTORY VyrSystemW64 PROPERTY UNITY_GROUP VyrSystemW64_19)
endif()
# Lumora3DCommon: 0 files in 14 groups, 7 alone
if(TARGET Lumora3DCommon)
  list(APPEND _kw_unity_grouped Lumora3DCommon)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/Lumora3DCommon.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/WorkerCore.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/MShare.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/GlErrorList.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/ChunkCtrl.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/rendering/ImageFile.cpp
    TARGET_DIRECTORY Lumora3DCommon PROPERTY UNITY_GROUP Lumora3DCommon_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/Lumora3DOperations.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/Lumora3DMemory.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/Lumora3DMotionLoder.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/LogBuffering.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DDrawObject.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/geometry/Outline.cpp
    TARGET_DIRECTORY Lumora3DCommon PROPERTY UNITY_GROUP Lumora3DCommon_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/Lumora3DScene.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/geometry/OutlineSteps.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/geometry/Moji.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/rendering/StreamingTextureBuffer.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/rendering/RenderStacks.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/rendering/PointTransform.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/group/Vyr3DGroup.cpp
    TARGET_DIRECTORY Lumora3DCommon PROPERTY UNITY_GROUP Lumora3DCommon_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/Lumora3DSceneObjects.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/Lumora3DSceneMaterials.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/Lumora3DSceneFile.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/geometry/OutlineTessellate.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/geometry/OutlineShapes.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/rendering/SurfacePartSupport.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/rendering/MeshPasses.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMoji.cpp
    TARGET_DIRECTORY Lumora3DCommon PROPERTY UNITY_GROUP Lumora3DCommon_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/Lumora3DSceneEffects.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/geometry/OutlineLists.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/rendering/TextureAtlas.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/rendering/EnvMapTexture.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/rendering/EdgePrimitive.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/rendering/LineMapTexture.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/VyrAudioCtrlPC.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/rendering/FrameCopy.cpp
    TARGET_DIRECTORY Lumora3DCommon PROPERTY UNITY_GROUP Lumora3DCommon_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/Lumora3DCapture.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/rendering/LayerSort.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DFigure.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/Vyr3DSound.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/movie/MovieLibraryHooks.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/motion/Motions.cpp
    TARGET_DIRECTORY Lumora3DCommon PROPERTY UNITY_GROUP Lumora3DCommon_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/Log.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/motion/ExtendTimeInterface.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/rendering/Effect.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/effect2d/EffectGlHelpers.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/movie/GVHQCtrlOrg.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/import/FBXNodeAnimation.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/import/ColladaPool.cpp
    TARGET_DIRECTORY Lumora3DCommon PROPERTY UNITY_GROUP Lumora3DCommon_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/ErrorRecoder.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/effect2d/EffectPluginHost.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/movie/QtHostBridge.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/import/FBXData.cpp
    TARGET_DIRECTORY Lumora3DCommon PROPERTY UNITY_GROUP Lumora3DCommon_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/tree/EditorObject.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/rendering/StreamServices.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/import/FBXDataDraw.cpp
    TARGET_DIRECTORY Lumora3DCommon PROPERTY UNITY_GROUP Lumora3DCommon_8)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/rendering/TextureChannel.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/import/FBXNode.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/motion/FrameGroupArray.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/movie/MovieTexControls.cpp
    TARGET_DIRECTORY Lumora3DCommon PROPERTY UNITY_GROUP Lumora3DCommon_9)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/motion/Motion.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/import/FBXDataTextures.cpp
    TARGET_DIRECTORY Lumora3DCommon PROPERTY UNITY_GROUP Lumora3DCommon_10)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffectDraw.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayerDraw.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/import/ImportLibraryHooks.cpp
    TARGET_DIRECTORY Lumora3DCommon PROPERTY UNITY_GROUP Lumora3DCommon_11)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/group/Vyr3DGroupWithColor.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DSceneRender.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObjectHandles.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/import/Vyr3DImport.cpp
    TARGET_DIRECTORY Lumora3DCommon PROPERTY UNITY_GROUP Lumora3DCommon_12)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLine.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLinePlus.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/Lumora3DSceneMotions.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DCommon/import/Lumora3DSceneImport.cpp
    TARGET_DIRECTORY Lumora3DCommon PROPERTY UNITY_GROUP Lumora3DCommon_13)
endif()
# CptBoardEng64: 0 files in 22 groups, 19 alone
if(TARGET CptBoardEng64)
  list(APPEND _kw_unity_grouped CptBoardEng64)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/command/EngineLog.cpp
    ${PROJECT_SOURCE_DIR}/engine/command/CptDrawCommandCreate.cpp
    ${PROJECT_SOURCE_DIR}/engine/command/CptDrawCommandPicture.cpp
    ${PROJECT_SOURCE_DIR}/engine/command/CptDrawCommandStatics.cpp
    ${PROJECT_SOURCE_DIR}/engine/command/CptDrawFonts.cpp
    ${PROJECT_SOURCE_DIR}/engine/command/ResourceFont.cpp
    ${PROJECT_SOURCE_DIR}/engine/command/CptDrawCommandProperty.cpp
    ${PROJECT_SOURCE_DIR}/engine/command/CptDrawCommandLayer.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/command/CptDrawCommand.cpp
    ${PROJECT_SOURCE_DIR}/engine/command/CptDrawJournal.cpp
    ${PROJECT_SOURCE_DIR}/engine/command/EngineResources.cpp
    ${PROJECT_SOURCE_DIR}/engine/command/CptSystemIni.cpp
    ${PROJECT_SOURCE_DIR}/engine/command/CptSystemEnv2.cpp
    ${PROJECT_SOURCE_DIR}/engine/command/CatalogueSettings.cpp
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileFill.cpp
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileTiming.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/command/CptDrawCommandLayer3D.cpp
    ${PROJECT_SOURCE_DIR}/engine/command/CptDrawCommandSelect.cpp
    ${PROJECT_SOURCE_DIR}/engine/command/CptDrawCommandText.cpp
    ${PROJECT_SOURCE_DIR}/engine/command/CptDrawCommandGlobal.cpp
    ${PROJECT_SOURCE_DIR}/build/engine/engine_resources/ColourBarsPng.cpp
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileSections.cpp
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFile3DObject.cpp
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileKinds.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/command/CptDrawCommandCropping.cpp
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileChange.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlAlign.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlDrop.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/Layer3D.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/Layer3DObject.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlTitles.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlHsb.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/command/CptDrawCommandFile.cpp
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileObject.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/Layer3DMotion.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrl.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerStep.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawObject.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawAnime.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawGroup.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFile.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlLogo.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/Layer3DMedia.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlVertex.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlPicture.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlMotion.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlConvert.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlText.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileLayer.cpp
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileQvo2.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlSearch.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/Layer3DMaterial.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/DrawnPicture.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlFont.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlTextProcess.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlUpdate.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileDocument.cpp
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileLay.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/QvsFileImages.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/QvsFileExport.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/QvsFileKind3D.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/QvsFileSide.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/QvsFileCheck.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/CashCollection.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFile3D.cpp
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileQvo2Extra.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/Layer3DText.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlUpdateGroup.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlComposite.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/KeptScratch.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlSelect.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlMove.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_8)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileTimer.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/QtHostBridge.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/QvsFile.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/QvsFileOps.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/QvsObjectList.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/QvsFile3DRender.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/QvsFileImage.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/QvsFileSideLayer.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_9)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileSlide.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/Layer3DImport.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlParam.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlSlide.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlStep.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawTextSplit.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/DrawInfo.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/DrawInfoGroups.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_10)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileClipboard.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlPalette.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/DrawInfoFigure.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawRectMedia.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawPicture.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawContImage.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawMovie.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawBox.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_11)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileFigure.cpp
    ${PROJECT_SOURCE_DIR}/engine/layers/Layer.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawLine.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawPoly.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawSlide.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawTextEdit.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawTextGeom.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawTextRuby.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_12)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileMedia.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawGroupCtrl.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawVideo.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawTimer.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawLogo.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawAfterEffects.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDraw3D.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawTextCopy.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_13)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileGroup.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawGroupSelect.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/CharDevice.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/DrawCharControl.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/GlyphCoverageCache.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/DrawGraph2Pen.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/KWDrawFilter.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/KWRotate.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_14)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileText.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawGroupAttr.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/DrawCharGlyph.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/DrawCharRender.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/SpreadCoverageCache.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/DrawGraph2Raster.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/NtscFilter.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/DrawRuby.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_15)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/drawfile/QvoFileQvo2Text.cpp
    ${PROJECT_SOURCE_DIR}/engine/objects/CptDrawGroupText.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/SplineCurve.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/DrawTextAttr.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/DrawTextPos.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/DrawTextRuby.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/DrawTextLayout.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/DrawTextDraw.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_16)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/layers/Layer3DTexture.cpp
    ${PROJECT_SOURCE_DIR}/engine/primitives/DrawTextCache.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/AutotextResults.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/AutotextTime.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/Csv.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/MovieFrames.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/GVHQCtrl.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/CashPack.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_17)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/layers/LayerCtrlUpkeep.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_18)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/scenestore/QvsFile3D.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/QvsFileSave.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_19)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/scenestore/QvsFilePack.cpp
    ${PROJECT_SOURCE_DIR}/engine/scenestore/QvsFileKinds.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_20)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/engine/scenestore/QvsFileOpen.cpp
    TARGET_DIRECTORY CptBoardEng64 PROPERTY UNITY_GROUP CptBoardEng64_21)
endif()
# QvsScSelect: 0 files in 13 groups, 4 alone
if(TARGET QvsScSelect)
  list(APPEND _kw_unity_grouped QvsScSelect)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/controls/QvsWaitCursor.cpp
    ${PROJECT_SOURCE_DIR}/programme/controls/QvsPaint.cpp
    ${PROJECT_SOURCE_DIR}/programme/controls/KWEdit.cpp
    ${PROJECT_SOURCE_DIR}/programme/controls/KWListCtrlInput.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/ProgressDialog.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/QvsCopyDeleteEngine.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/QvsSelectWindowFactory.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/QvsOwnMessageBox.cpp
    TARGET_DIRECTORY QvsScSelect PROPERTY UNITY_GROUP QvsScSelect_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/controls/QvsEngineObjects.cpp
    ${PROJECT_SOURCE_DIR}/programme/controls/KWButton.cpp
    ${PROJECT_SOURCE_DIR}/programme/controls/KWStatic.cpp
    ${PROJECT_SOURCE_DIR}/programme/controls/KWGuideCtrl2.cpp
    ${PROJECT_SOURCE_DIR}/programme/controls/KWListCtrl.cpp
    ${PROJECT_SOURCE_DIR}/programme/controls/KWListCtrlPaint.cpp
    ${PROJECT_SOURCE_DIR}/programme/controls/KWListCtrlDrag.cpp
    ${PROJECT_SOURCE_DIR}/programme/controls/KWTabCtrl.cpp
    TARGET_DIRECTORY QvsScSelect PROPERTY UNITY_GROUP QvsScSelect_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/controls/KWComboCtrl.cpp
    ${PROJECT_SOURCE_DIR}/programme/controls/CalendarSelect.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/QvsEngineUi.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/QvsHistoryCleanup.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/ProgrammeNameSearch.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/SystemSelect.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/QvsDriveTypes.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/FileSelectDateOps.cpp
    TARGET_DIRECTORY QvsScSelect PROPERTY UNITY_GROUP QvsScSelect_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/windows/DateSelectDlg.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/ProgrammeSelectWindow.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/SortProgram.cpp
    ${PROJECT_SOURCE_DIR}/programme/editors/QvsPageModel.cpp
    ${PROJECT_SOURCE_DIR}/programme/editors/ProgramTabPageModels.cpp
    ${PROJECT_SOURCE_DIR}/programme/editors/ItemLinkUpdate.cpp
    ${PROJECT_SOURCE_DIR}/programme/editors/QvsProgressOfDialog.cpp
    ${PROJECT_SOURCE_DIR}/programme/editors/ProgramTabPage4.cpp
    TARGET_DIRECTORY QvsScSelect PROPERTY UNITY_GROUP QvsScSelect_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/windows/ProgrammeSelectLists.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/FileSelect.cpp
    ${PROJECT_SOURCE_DIR}/programme/editors/ProgramTabPage5Model.cpp
    ${PROJECT_SOURCE_DIR}/programme/editors/ProgramTabPages.cpp
    ${PROJECT_SOURCE_DIR}/programme/editors/MakeWaitDlg.cpp
    ${PROJECT_SOURCE_DIR}/programme/editors/CopyConflictBox.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/FileSelectOps.cpp
    ${PROJECT_SOURCE_DIR}/programme/data/QvsScData.cpp
    TARGET_DIRECTORY QvsScSelect PROPERTY UNITY_GROUP QvsScSelect_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/windows/ProgrammeSelectOpen.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/ProgrammeTemplates.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/FileSelectTx.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/FindProgramDialog.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/ProgrammeSelectStatic.cpp
    ${PROJECT_SOURCE_DIR}/programme/editors/ProgramTabPage6Model.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/ProgrammeSelectOps.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/ProgrammeSelectDates.cpp
    TARGET_DIRECTORY QvsScSelect PROPERTY UNITY_GROUP QvsScSelect_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/windows/FileSelectAbc.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/ProgrammeCopyDlg.cpp
    ${PROJECT_SOURCE_DIR}/programme/editors/QvsBroadcastWriter.cpp
    ${PROJECT_SOURCE_DIR}/programme/editors/ProgramTabPages56.cpp
    ${PROJECT_SOURCE_DIR}/programme/windows/BroadcastCopy.cpp
    TARGET_DIRECTORY QvsScSelect PROPERTY UNITY_GROUP QvsScSelect_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/windows/FileSelectDate.cpp
    ${PROJECT_SOURCE_DIR}/programme/editors/MakeProgramData.cpp
    ${PROJECT_SOURCE_DIR}/programme/editors/MakeOaDate.cpp
    ${PROJECT_SOURCE_DIR}/programme/data/ItemCoopeRation.cpp
    TARGET_DIRECTORY QvsScSelect PROPERTY UNITY_GROUP QvsScSelect_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/windows/BroadcastCopyDlg.cpp
    ${PROJECT_SOURCE_DIR}/programme/editors/ProgramTabPage4Model.cpp
    ${PROJECT_SOURCE_DIR}/programme/editors/MakeProgramWrite.cpp
    TARGET_DIRECTORY QvsScSelect PROPERTY UNITY_GROUP QvsScSelect_8)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/editors/QvsTabPage.cpp
    ${PROJECT_SOURCE_DIR}/programme/data/QvsTables.cpp
    ${PROJECT_SOURCE_DIR}/programme/data/QvsFiles.cpp
    ${PROJECT_SOURCE_DIR}/programme/data/QvsScSelectOpen.cpp
    ${PROJECT_SOURCE_DIR}/programme/data/SortStringArray.cpp
    ${PROJECT_SOURCE_DIR}/programme/data/SchLinkData.cpp
    ${PROJECT_SOURCE_DIR}/programme/data/QvsScSelectMain.cpp
    TARGET_DIRECTORY QvsScSelect PROPERTY UNITY_GROUP QvsScSelect_9)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/editors/NextTitleDlg.cpp
    ${PROJECT_SOURCE_DIR}/programme/editors/MakeProgram.cpp
    ${PROJECT_SOURCE_DIR}/programme/data/QvsScSelectInit.cpp
    ${PROJECT_SOURCE_DIR}/programme/data/QVSProgramDataEnv.cpp
    ${PROJECT_SOURCE_DIR}/programme/data/QvsMakeBroadcast.cpp
    TARGET_DIRECTORY QvsScSelect PROPERTY UNITY_GROUP QvsScSelect_10)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/editors/MakeBroadcast.cpp
    TARGET_DIRECTORY QvsScSelect PROPERTY UNITY_GROUP QvsScSelect_11)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/programme/data/ScSkinSettings.cpp
    ${PROJECT_SOURCE_DIR}/programme/data/QvsTextFiles.cpp
    ${PROJECT_SOURCE_DIR}/programme/data/QvsScheduleLinks.cpp
    ${PROJECT_SOURCE_DIR}/programme/data/QvsProgramList.cpp
    ${PROJECT_SOURCE_DIR}/programme/data/QvsOrderDbPasses.cpp
    ${PROJECT_SOURCE_DIR}/build/programme/qvspictures/qvspictures_rcc.cpp
    TARGET_DIRECTORY QvsScSelect PROPERTY UNITY_GROUP QvsScSelect_12)
endif()
# KwXMio64: 0 files in 8 groups, 4 alone
if(TARGET KwXMio64)
  list(APPEND _kw_unity_grouped KwXMio64)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/core/BoardConfigManager.cpp
    ${PROJECT_SOURCE_DIR}/board/core/CardModel.cpp
    ${PROJECT_SOURCE_DIR}/board/core/ComposeLayer.cpp
    ${PROJECT_SOURCE_DIR}/board/core/EngineManager.cpp
    ${PROJECT_SOURCE_DIR}/board/core/ErrorNotificationCallback.cpp
    ${PROJECT_SOURCE_DIR}/board/core/FrameTiming.cpp
    ${PROJECT_SOURCE_DIR}/board/core/GenlockStatusCallback.cpp
    ${PROJECT_SOURCE_DIR}/board/core/KwMioSlides.cpp
    TARGET_DIRECTORY KwXMio64 PROPERTY UNITY_GROUP KwXMio64_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/core/Kw3DPBuf.cpp
    ${PROJECT_SOURCE_DIR}/board/core/MioTpCapture.cpp
    ${PROJECT_SOURCE_DIR}/board/actions/AnimePattern.cpp
    ${PROJECT_SOURCE_DIR}/board/actions/ActionControl.cpp
    ${PROJECT_SOURCE_DIR}/board/actions/FieldCopy.cpp
    ${PROJECT_SOURCE_DIR}/board/actions/Keymasks.cpp
    ${PROJECT_SOURCE_DIR}/board/players/SoundFile.cpp
    ${PROJECT_SOURCE_DIR}/board/players/EfMovie.cpp
    TARGET_DIRECTORY KwXMio64 PROPERTY UNITY_GROUP KwXMio64_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/core/MioTpCompositor.cpp
    ${PROJECT_SOURCE_DIR}/board/core/MvErrorCallbackHandler.cpp
    ${PROJECT_SOURCE_DIR}/board/actions/Anime.cpp
    ${PROJECT_SOURCE_DIR}/board/actions/RollSp.cpp
    ${PROJECT_SOURCE_DIR}/board/actions/Scroll.cpp
    ${PROJECT_SOURCE_DIR}/board/core/MioThread.cpp
    ${PROJECT_SOURCE_DIR}/board/core/KwMioAnime.cpp
    ${PROJECT_SOURCE_DIR}/board/actions/SlideBlend.cpp
    TARGET_DIRECTORY KwXMio64 PROPERTY UNITY_GROUP KwXMio64_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/core/MioBase.cpp
    ${PROJECT_SOURCE_DIR}/board/core/ThreadLog.cpp
    ${PROJECT_SOURCE_DIR}/board/actions/Scroll2.cpp
    ${PROJECT_SOURCE_DIR}/board/actions/Slide.cpp
    ${PROJECT_SOURCE_DIR}/board/core/MioBaseMovie.cpp
    TARGET_DIRECTORY KwXMio64 PROPERTY UNITY_GROUP KwXMio64_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/core/MioBaseActions.cpp
    ${PROJECT_SOURCE_DIR}/board/core/MioBase3DPBuf.cpp
    ${PROJECT_SOURCE_DIR}/board/core/MioBaseBgCap.cpp
    ${PROJECT_SOURCE_DIR}/board/core/MioBaseFrameThread.cpp
    ${PROJECT_SOURCE_DIR}/board/core/MioThreadCapture.cpp
    ${PROJECT_SOURCE_DIR}/board/core/MioBaseRolls.cpp
    ${PROJECT_SOURCE_DIR}/board/core/MioBaseScroll2.cpp
    ${PROJECT_SOURCE_DIR}/board/core/MioBaseSlides.cpp
    TARGET_DIRECTORY KwXMio64 PROPERTY UNITY_GROUP KwXMio64_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/core/MioSession.cpp
    ${PROJECT_SOURCE_DIR}/board/players/AudioDirect.cpp
    ${PROJECT_SOURCE_DIR}/board/core/MioBaseSound.cpp
    TARGET_DIRECTORY KwXMio64 PROPERTY UNITY_GROUP KwXMio64_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/core/MioTpInputOutput.cpp
    ${PROJECT_SOURCE_DIR}/board/core/PixelRoutines.cpp
    TARGET_DIRECTORY KwXMio64 PROPERTY UNITY_GROUP KwXMio64_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/board/core/MioBaseFullFade.cpp
    ${PROJECT_SOURCE_DIR}/board/actions/Action.cpp
    ${PROJECT_SOURCE_DIR}/board/actions/FullFade.cpp
    ${PROJECT_SOURCE_DIR}/board/players/BgCap.cpp
    ${PROJECT_SOURCE_DIR}/board/players/MovieAudio.cpp
    ${PROJECT_SOURCE_DIR}/board/players/Sound.cpp
    TARGET_DIRECTORY KwXMio64 PROPERTY UNITY_GROUP KwXMio64_7)
endif()
# KWDrawW64: 0 files in 14 groups, 3 alone
if(TARGET KWDrawW64)
  list(APPEND _kw_unity_grouped KWDrawW64)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/Box.cpp
    ${PROJECT_SOURCE_DIR}/raster/BwDrawInfo.cpp
    ${PROJECT_SOURCE_DIR}/raster/KWDrawWApp.cpp
    ${PROJECT_SOURCE_DIR}/raster/KWFrameMemory.cpp
    ${PROJECT_SOURCE_DIR}/raster/KWGrayBitmap.cpp
    ${PROJECT_SOURCE_DIR}/raster/KWMonoBitmap.cpp
    ${PROJECT_SOURCE_DIR}/raster/KWReadWriteLock.cpp
    ${PROJECT_SOURCE_DIR}/raster/KWWorkerPool.cpp
    TARGET_DIRECTORY KWDrawW64 PROPERTY UNITY_GROUP KWDrawW64_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/KWFrameBuffer.cpp
    ${PROJECT_SOURCE_DIR}/raster/GraphScan.cpp
    ${PROJECT_SOURCE_DIR}/raster/MovieDecoder.cpp
    ${PROJECT_SOURCE_DIR}/raster/KitGif.cpp
    TARGET_DIRECTORY KWDrawW64 PROPERTY UNITY_GROUP KWDrawW64_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/KWBwDraw.cpp
    ${PROJECT_SOURCE_DIR}/raster/Dib.cpp
    ${PROJECT_SOURCE_DIR}/raster/ImgFileKit.cpp
    ${PROJECT_SOURCE_DIR}/raster/KWPictImage.cpp
    ${PROJECT_SOURCE_DIR}/raster/ImgFileLT.cpp
    ${PROJECT_SOURCE_DIR}/raster/ImgFileLTFormats.cpp
    ${PROJECT_SOURCE_DIR}/raster/DrawText.cpp
    ${PROJECT_SOURCE_DIR}/raster/TextDevice.cpp
    TARGET_DIRECTORY KWDrawW64 PROPERTY UNITY_GROUP KWDrawW64_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/KWBwDrawFill.cpp
    ${PROJECT_SOURCE_DIR}/raster/DrawGraph.cpp
    ${PROJECT_SOURCE_DIR}/raster/KWFrameBufferEdge.cpp
    ${PROJECT_SOURCE_DIR}/raster/ImageFileIo.cpp
    ${PROJECT_SOURCE_DIR}/raster/ImgFileLTEx.cpp
    ${PROJECT_SOURCE_DIR}/raster/KWAnimatedGIF.cpp
    ${PROJECT_SOURCE_DIR}/raster/PictureSupport.cpp
    ${PROJECT_SOURCE_DIR}/raster/KWFont.cpp
    TARGET_DIRECTORY KWDrawW64 PROPERTY UNITY_GROUP KWDrawW64_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/ImgFile.cpp
    ${PROJECT_SOURCE_DIR}/raster/KWTargaImage.cpp
    ${PROJECT_SOURCE_DIR}/raster/Kit.cpp
    ${PROJECT_SOURCE_DIR}/raster/TextLayout.cpp
    TARGET_DIRECTORY KWDrawW64 PROPERTY UNITY_GROUP KWDrawW64_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/KitJpeg.cpp
    TARGET_DIRECTORY KWDrawW64 PROPERTY UNITY_GROUP KWDrawW64_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/KitJpeg2000.cpp
    TARGET_DIRECTORY KWDrawW64 PROPERTY UNITY_GROUP KWDrawW64_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/KitOwn.cpp
    TARGET_DIRECTORY KWDrawW64 PROPERTY UNITY_GROUP KWDrawW64_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/KitPage.cpp
    TARGET_DIRECTORY KWDrawW64 PROPERTY UNITY_GROUP KWDrawW64_8)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/KitPng.cpp
    TARGET_DIRECTORY KWDrawW64 PROPERTY UNITY_GROUP KWDrawW64_9)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/KitQuantise.cpp
    TARGET_DIRECTORY KWDrawW64 PROPERTY UNITY_GROUP KWDrawW64_10)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/KitTiff.cpp
    TARGET_DIRECTORY KWDrawW64 PROPERTY UNITY_GROUP KWDrawW64_11)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/KitWebp.cpp
    TARGET_DIRECTORY KWDrawW64 PROPERTY UNITY_GROUP KWDrawW64_12)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/raster/PsdReader.cpp
    TARGET_DIRECTORY KWDrawW64 PROPERTY UNITY_GROUP KWDrawW64_13)
endif()
# KwPlatform: 0 files in 9 groups, 0 alone
if(TARGET KwPlatform)
  list(APPEND _kw_unity_grouped KwPlatform)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/CString.cpp
    ${PROJECT_SOURCE_DIR}/platform/Clock.cpp
    ${PROJECT_SOURCE_DIR}/platform/DebugOutput.cpp
    ${PROJECT_SOURCE_DIR}/platform/ThreadName.cpp
    ${PROJECT_SOURCE_DIR}/platform/RowSplitter.cpp
    ${PROJECT_SOURCE_DIR}/platform/ComputerName.cpp
    ${PROJECT_SOURCE_DIR}/platform/CrtNumbers.cpp
    ${PROJECT_SOURCE_DIR}/platform/Uuid.cpp
    TARGET_DIRECTORY KwPlatform PROPERTY UNITY_GROUP KwPlatform_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/Format.cpp
    ${PROJECT_SOURCE_DIR}/platform/ThreadPriority.cpp
    ${PROJECT_SOURCE_DIR}/platform/Allocator.cpp
    ${PROJECT_SOURCE_DIR}/platform/HugePages.cpp
    ${PROJECT_SOURCE_DIR}/platform/DibTarget.cpp
    ${PROJECT_SOURCE_DIR}/platform/FolderNameCache.cpp
    ${PROJECT_SOURCE_DIR}/platform/FileMapping.cpp
    ${PROJECT_SOURCE_DIR}/platform/SharedMemory.cpp
    TARGET_DIRECTORY KwPlatform PROPERTY UNITY_GROUP KwPlatform_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/CodePage.cpp
    ${PROJECT_SOURCE_DIR}/platform/FrameBlocks.cpp
    ${PROJECT_SOURCE_DIR}/platform/NumberPattern.cpp
    ${PROJECT_SOURCE_DIR}/platform/MemFile.cpp
    ${PROJECT_SOURCE_DIR}/platform/NamedSync.cpp
    ${PROJECT_SOURCE_DIR}/platform/MessageTarget.cpp
    ${PROJECT_SOURCE_DIR}/platform/KeyState.cpp
    ${PROJECT_SOURCE_DIR}/platform/MessageBox.cpp
    TARGET_DIRECTORY KwPlatform PROPERTY UNITY_GROUP KwPlatform_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/File.cpp
    ${PROJECT_SOURCE_DIR}/platform/PlainFile.cpp
    ${PROJECT_SOURCE_DIR}/platform/Process.cpp
    ${PROJECT_SOURCE_DIR}/platform/CommandLine.cpp
    ${PROJECT_SOURCE_DIR}/platform/ParentProcess.cpp
    ${PROJECT_SOURCE_DIR}/platform/VirtualClock.cpp
    ${PROJECT_SOURCE_DIR}/platform/ClockMutex.cpp
    ${PROJECT_SOURCE_DIR}/platform/NamedSegment.cpp
    TARGET_DIRECTORY KwPlatform PROPERTY UNITY_GROUP KwPlatform_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/WinPath.cpp
    ${PROJECT_SOURCE_DIR}/platform/Archive.cpp
    ${PROJECT_SOURCE_DIR}/platform/Clipboard.cpp
    ${PROJECT_SOURCE_DIR}/platform/MessageTransport.cpp
    ${PROJECT_SOURCE_DIR}/platform/FrameRows.cpp
    ${PROJECT_SOURCE_DIR}/platform/FramePasses.cpp
    TARGET_DIRECTORY KwPlatform PROPERTY UNITY_GROUP KwPlatform_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/ProfileIni.cpp
    TARGET_DIRECTORY KwPlatform PROPERTY UNITY_GROUP KwPlatform_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/SafeWrite.cpp
    TARGET_DIRECTORY KwPlatform PROPERTY UNITY_GROUP KwPlatform_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/Registry.cpp
    ${PROJECT_SOURCE_DIR}/platform/TempFolder.cpp
    ${PROJECT_SOURCE_DIR}/platform/FolderSwitch.cpp
    TARGET_DIRECTORY KwPlatform PROPERTY UNITY_GROUP KwPlatform_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/ShellFiles.cpp
    TARGET_DIRECTORY KwPlatform PROPERTY UNITY_GROUP KwPlatform_8)
endif()
# QGLSys4_6_64: 0 files in 10 groups, 2 alone
if(TARGET QGLSys4_6_64)
  list(APPEND _kw_unity_grouped QGLSys4_6_64)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/render/QglMatrix.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/render/QglLog.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/render/QglDds.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/render/QglFont3D.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/script/QglShapeLibrary.cpp
    TARGET_DIRECTORY QGLSys4_6_64 PROPERTY UNITY_GROUP QGLSys4_6_64_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/render/QglPBuffer.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/render/QglMovieTexture.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/scene/QglKeyTrack.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/script/QglScriptReader.cpp
    TARGET_DIRECTORY QGLSys4_6_64 PROPERTY UNITY_GROUP QGLSys4_6_64_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/render/QglRendCtrl.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/scene/QglAnimGroup.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/scene/QglAttribute.cpp
    TARGET_DIRECTORY QGLSys4_6_64 PROPERTY UNITY_GROUP QGLSys4_6_64_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/render/QglImage.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/scene/QglNodes.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/render/QglFrame.cpp
    TARGET_DIRECTORY QGLSys4_6_64 PROPERTY UNITY_GROUP QGLSys4_6_64_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/render/QglTextures.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/scene/QglScene.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/render/QglStartup.cpp
    TARGET_DIRECTORY QGLSys4_6_64 PROPERTY UNITY_GROUP QGLSys4_6_64_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/plugins/QglPlugins.cpp
    TARGET_DIRECTORY QGLSys4_6_64 PROPERTY UNITY_GROUP QGLSys4_6_64_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/scene/QglSceneDraw.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/render/QglInterface.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/script/QglScriptKeywords.cpp
    TARGET_DIRECTORY QGLSys4_6_64 PROPERTY UNITY_GROUP QGLSys4_6_64_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/render/QglRecord.cpp
    TARGET_DIRECTORY QGLSys4_6_64 PROPERTY UNITY_GROUP QGLSys4_6_64_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/script/QglScriptAnimation.cpp
    TARGET_DIRECTORY QGLSys4_6_64 PROPERTY UNITY_GROUP QGLSys4_6_64_8)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/QGLSys4_6_64/script/QglScriptGeometry.cpp
    TARGET_DIRECTORY QGLSys4_6_64 PROPERTY UNITY_GROUP QGLSys4_6_64_9)
endif()
# CptWebConv2Core: 1 files in 7 groups, 1 alone
if(TARGET CptWebConv2Core)
  list(APPEND _kw_unity_grouped CptWebConv2Core)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/CommandHandlers.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/CopyDataRequests.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/LogText.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/QvsPaths.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/ServerApp.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/HqxMovie.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/MovieSave.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/SaveGate.cpp
    TARGET_DIRECTORY CptWebConv2Core PROPERTY UNITY_GROUP CptWebConv2Core_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/CommandPacket.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/ServerJournal.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/ServerSettings.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/TagAddress.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/VyrThreadLog.cpp
    TARGET_DIRECTORY CptWebConv2Core PROPERTY UNITY_GROUP CptWebConv2Core_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/ServerChannels.cpp
    TARGET_DIRECTORY CptWebConv2Core PROPERTY UNITY_GROUP CptWebConv2Core_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/ServerIntake.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/AddressNotices.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/Ex3DCommands.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/ObjectBrushes.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/ImageCommands.cpp
    TARGET_DIRECTORY CptWebConv2Core PROPERTY UNITY_GROUP CptWebConv2Core_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/CaptionFiling.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/ObjectCommands.cpp
    TARGET_DIRECTORY CptWebConv2Core PROPERTY UNITY_GROUP CptWebConv2Core_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/FilingHandlers.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/ObjectEditFrame.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/CaptionFileCommands.cpp
    TARGET_DIRECTORY CptWebConv2Core PROPERTY UNITY_GROUP CptWebConv2Core_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/ScheduleCommands.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptWebConv2/TextCommands.cpp
    TARGET_DIRECTORY CptWebConv2Core PROPERTY UNITY_GROUP CptWebConv2Core_6)
endif()
# zil30_64: 0 files in 11 groups, 1 alone
if(TARGET zil30_64)
  list(APPEND _kw_unity_grouped zil30_64)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/ZilImage.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/psd/PsdAlloc.cpp
    TARGET_DIRECTORY zil30_64 PROPERTY UNITY_GROUP zil30_64_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/ZilFile.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/psd/PsdStream.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/psd/PsdList.cpp
    TARGET_DIRECTORY zil30_64 PROPERTY UNITY_GROUP zil30_64_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/ZilTarga.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/psd/PsdDescriptor.cpp
    TARGET_DIRECTORY zil30_64 PROPERTY UNITY_GROUP zil30_64_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/ZilGif.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/psd/PsdDocument.cpp
    TARGET_DIRECTORY zil30_64 PROPERTY UNITY_GROUP zil30_64_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/ZilDib.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/psd/PsdResources.cpp
    TARGET_DIRECTORY zil30_64 PROPERTY UNITY_GROUP zil30_64_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/ZilAvi.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/psd/PsdLayers.cpp
    TARGET_DIRECTORY zil30_64 PROPERTY UNITY_GROUP zil30_64_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/ZilCodec.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/psd/PsdLayerAccess.cpp
    TARGET_DIRECTORY zil30_64 PROPERTY UNITY_GROUP zil30_64_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/ZilBmp.cpp
    TARGET_DIRECTORY zil30_64 PROPERTY UNITY_GROUP zil30_64_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/ZilPng.cpp
    TARGET_DIRECTORY zil30_64 PROPERTY UNITY_GROUP zil30_64_8)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/ZilJpeg.cpp
    TARGET_DIRECTORY zil30_64 PROPERTY UNITY_GROUP zil30_64_9)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/zil30_64/ZilTiff.cpp
    TARGET_DIRECTORY zil30_64 PROPERTY UNITY_GROUP zil30_64_10)
endif()
# Lumora3DRender2: 0 files in 5 groups, 1 alone
if(TARGET Lumora3DRender2)
  list(APPEND _kw_unity_grouped Lumora3DRender2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/Lumora3DRender2.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/GlErrorList2.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/Vram2.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/Vyr3DR2_SceneShaders.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/Vyr3DR2_TextureStreaming.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl_Entry.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/Render2EffectPlugin.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/Render2SceneChangeGLSL.cpp
    TARGET_DIRECTORY Lumora3DRender2 PROPERTY UNITY_GROUP Lumora3DRender2_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/Render2Module.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/Render2Transitions.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/Vyr3DR2_PreviewCtrl_Entry.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/Vyr3DR2_InputSDI.cpp
    TARGET_DIRECTORY Lumora3DRender2 PROPERTY UNITY_GROUP Lumora3DRender2_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/Lumora3DRender2_Main.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/Vyr3DR2_CaptureCtrl_Entry.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/Vyr3DR2_HWCtrl_Entry.cpp
    TARGET_DIRECTORY Lumora3DRender2 PROPERTY UNITY_GROUP Lumora3DRender2_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/Lumora3DRender2_Threads.cpp
    TARGET_DIRECTORY Lumora3DRender2 PROPERTY UNITY_GROUP Lumora3DRender2_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/Vyr3DR2_OutputCtrl_Entry.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/Render2OutputGLSL.cpp
    TARGET_DIRECTORY Lumora3DRender2 PROPERTY UNITY_GROUP Lumora3DRender2_4)
endif()
# KwVirtualBoard: 0 files in 7 groups, 3 alone
if(TARGET KwVirtualBoard)
  list(APPEND _kw_unity_grouped KwVirtualBoard)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/outside/vboard/MvErrors.cpp
    ${PROJECT_SOURCE_DIR}/outside/vboard/VbFaults.cpp
    TARGET_DIRECTORY KwVirtualBoard PROPERTY UNITY_GROUP KwVirtualBoard_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/outside/vboard/MvUnknown.cpp
    ${PROJECT_SOURCE_DIR}/outside/vboard/VbConvert.cpp
    ${PROJECT_SOURCE_DIR}/outside/vboard/VbGenlock.cpp
    ${PROJECT_SOURCE_DIR}/outside/vboard/VbSurface.cpp
    ${PROJECT_SOURCE_DIR}/outside/vboard/VbAudio.cpp
    TARGET_DIRECTORY KwVirtualBoard PROPERTY UNITY_GROUP KwVirtualBoard_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/outside/vboard/VirtualClock.cpp
    ${PROJECT_SOURCE_DIR}/outside/vboard/VbPool.cpp
    TARGET_DIRECTORY KwVirtualBoard PROPERTY UNITY_GROUP KwVirtualBoard_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/outside/vboard/VirtualMachine.cpp
    ${PROJECT_SOURCE_DIR}/outside/vboard/VbEngine.cpp
    TARGET_DIRECTORY KwVirtualBoard PROPERTY UNITY_GROUP KwVirtualBoard_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/outside/vboard/VbSystem.cpp
    TARGET_DIRECTORY KwVirtualBoard PROPERTY UNITY_GROUP KwVirtualBoard_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/outside/vboard/VbFileReader.cpp
    TARGET_DIRECTORY KwVirtualBoard PROPERTY UNITY_GROUP KwVirtualBoard_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/outside/vboard/VbTopology.cpp
    TARGET_DIRECTORY KwVirtualBoard PROPERTY UNITY_GROUP KwVirtualBoard_6)
endif()
# VyrSystemW64Ui: 0 files in 4 groups, 3 alone
if(TARGET VyrSystemW64Ui)
  list(APPEND _kw_unity_grouped VyrSystemW64Ui)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/base/ui/LogDebugDlg.cpp
    ${PROJECT_SOURCE_DIR}/system/base/ui/DebugDlgControls.cpp
    ${PROJECT_SOURCE_DIR}/system/output/ui/KwRenderView.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/ui/VideoPreviewDlg.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/ui/RenderDlg.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/ui/NextOutDlg.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/ui/VyrPreviewDlg.cpp
    TARGET_DIRECTORY VyrSystemW64Ui PROPERTY UNITY_GROUP VyrSystemW64Ui_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/base/ui/SystemUi.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/ui/ImageStatic.cpp
    ${PROJECT_SOURCE_DIR}/system/playout/ui/RemoteDebugDlg.cpp
    TARGET_DIRECTORY VyrSystemW64Ui PROPERTY UNITY_GROUP VyrSystemW64Ui_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/playout/ui/VideoDebugDlg.cpp
    TARGET_DIRECTORY VyrSystemW64Ui PROPERTY UNITY_GROUP VyrSystemW64Ui_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/system/playout/ui/PlayoutWindowsQt.cpp
    TARGET_DIRECTORY VyrSystemW64Ui PROPERTY UNITY_GROUP VyrSystemW64Ui_3)
endif()
# VyrRender64Core: 1 files in 7 groups, 0 alone
if(TARGET VyrRender64Core)
  list(APPEND _kw_unity_grouped VyrRender64Core)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/render/MainRender.cpp
    ${PROJECT_SOURCE_DIR}/render/VyrPathFold.cpp
    ${PROJECT_SOURCE_DIR}/render/VyrRenderSettings.cpp
    ${PROJECT_SOURCE_DIR}/render/QvoObject.cpp
    ${PROJECT_SOURCE_DIR}/render/QvoObjectItems.cpp
    TARGET_DIRECTORY VyrRender64Core PROPERTY UNITY_GROUP VyrRender64Core_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/render/MainRenderImage.cpp
    ${PROJECT_SOURCE_DIR}/render/MainRenderMedia.cpp
    ${PROJECT_SOURCE_DIR}/render/QvoObjectPictures.cpp
    ${PROJECT_SOURCE_DIR}/render/QvoObjectRenew.cpp
    ${PROJECT_SOURCE_DIR}/render/VyrRenderCaptions.cpp
    TARGET_DIRECTORY VyrRender64Core PROPERTY UNITY_GROUP VyrRender64Core_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/render/MainRenderScenes.cpp
    ${PROJECT_SOURCE_DIR}/render/VyrRenderCopy.cpp
    TARGET_DIRECTORY VyrRender64Core PROPERTY UNITY_GROUP VyrRender64Core_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/render/VyrRenderFrames.cpp
    TARGET_DIRECTORY VyrRender64Core PROPERTY UNITY_GROUP VyrRender64Core_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/render/VyrRenderLibrary.cpp
    TARGET_DIRECTORY VyrRender64Core PROPERTY UNITY_GROUP VyrRender64Core_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/render/VyrRenderLog.cpp
    TARGET_DIRECTORY VyrRender64Core PROPERTY UNITY_GROUP VyrRender64Core_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/render/VyrRenderOnAir.cpp
    TARGET_DIRECTORY VyrRender64Core PROPERTY UNITY_GROUP VyrRender64Core_6)
endif()
# KwPlatformQt: 0 files in 6 groups, 0 alone
if(TARGET KwPlatformQt)
  list(APPEND _kw_unity_grouped KwPlatformQt)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/qt/QtMessagePump.cpp
    ${PROJECT_SOURCE_DIR}/platform/qt/Gdi.cpp
    ${PROJECT_SOURCE_DIR}/platform/qt/Resources.cpp
    ${PROJECT_SOURCE_DIR}/platform/qt/Clipboard.cpp
    ${PROJECT_SOURCE_DIR}/platform/qt/ShowInFolder.cpp
    TARGET_DIRECTORY KwPlatformQt PROPERTY UNITY_GROUP KwPlatformQt_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/qt/ImageList.cpp
    ${PROJECT_SOURCE_DIR}/platform/qt/CommonCtrls.cpp
    ${PROJECT_SOURCE_DIR}/platform/qt/Dialog.cpp
    ${PROJECT_SOURCE_DIR}/platform/qt/ProgressCtrls.cpp
    TARGET_DIRECTORY KwPlatformQt PROPERTY UNITY_GROUP KwPlatformQt_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/qt/Wnd.cpp
    TARGET_DIRECTORY KwPlatformQt PROPERTY UNITY_GROUP KwPlatformQt_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/qt/DocView.cpp
    TARGET_DIRECTORY KwPlatformQt PROPERTY UNITY_GROUP KwPlatformQt_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/qt/Menu.cpp
    TARGET_DIRECTORY KwPlatformQt PROPERTY UNITY_GROUP KwPlatformQt_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/qt/Bars.cpp
    TARGET_DIRECTORY KwPlatformQt PROPERTY UNITY_GROUP KwPlatformQt_5)
endif()
# DataSheetReaderObjects: 0 files in 9 groups, 3 alone
if(TARGET DataSheetReaderObjects)
  list(APPEND _kw_unity_grouped DataSheetReaderObjects)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/datareaders/CsvFileAnalyzer.cpp
    TARGET_DIRECTORY DataSheetReaderObjects PROPERTY UNITY_GROUP DataSheetReaderObjects_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/datareaders/SheetLocatorXmlHandlers.cpp
    ${PROJECT_SOURCE_DIR}/datareaders/ReaderLimits.cpp
    TARGET_DIRECTORY DataSheetReaderObjects PROPERTY UNITY_GROUP DataSheetReaderObjects_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/datareaders/CellXmlHandlers.cpp
    TARGET_DIRECTORY DataSheetReaderObjects PROPERTY UNITY_GROUP DataSheetReaderObjects_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/datareaders/RowBuilder.cpp
    TARGET_DIRECTORY DataSheetReaderObjects PROPERTY UNITY_GROUP DataSheetReaderObjects_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/datareaders/NumberFormat.cpp
    TARGET_DIRECTORY DataSheetReaderObjects PROPERTY UNITY_GROUP DataSheetReaderObjects_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/datareaders/NumberFormatXmlHandler.cpp
    TARGET_DIRECTORY DataSheetReaderObjects PROPERTY UNITY_GROUP DataSheetReaderObjects_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/datareaders/JapaneseCalendar.cpp
    TARGET_DIRECTORY DataSheetReaderObjects PROPERTY UNITY_GROUP DataSheetReaderObjects_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/datareaders/DateTimeRenderer.cpp
    TARGET_DIRECTORY DataSheetReaderObjects PROPERTY UNITY_GROUP DataSheetReaderObjects_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/datareaders/NumberRenderer.cpp
    TARGET_DIRECTORY DataSheetReaderObjects PROPERTY UNITY_GROUP DataSheetReaderObjects_8)
endif()
# Lumora3DRenderKit: 0 files in 4 groups, 0 alone
if(TARGET Lumora3DRenderKit)
  list(APPEND _kw_unity_grouped Lumora3DRenderKit)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/kit/StopWatchEntity.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/kit/Buffering.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/kit/OutputBufferCtrl.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/kit/RenderGL.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/kit/R2FrameBuffer.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/kit/TgaRle.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/kit/MPLibPlugin.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/kit/MPLibPlugin_Movie.cpp
    TARGET_DIRECTORY Lumora3DRenderKit PROPERTY UNITY_GROUP Lumora3DRenderKit_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/kit/WaveformMonitor.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/kit/MPLibPlugin_Still.cpp
    TARGET_DIRECTORY Lumora3DRenderKit PROPERTY UNITY_GROUP Lumora3DRenderKit_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/kit/LogicalCompare.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/kit/ZilImageFile.cpp
    TARGET_DIRECTORY Lumora3DRenderKit PROPERTY UNITY_GROUP Lumora3DRenderKit_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender2/kit/MPlayerEngene.cpp
    TARGET_DIRECTORY Lumora3DRenderKit PROPERTY UNITY_GROUP Lumora3DRenderKit_3)
endif()
# yqSystem16_64: 0 files in 3 groups, 1 alone
if(TARGET yqSystem16_64)
  list(APPEND _kw_unity_grouped yqSystem16_64)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/yqSystem16_64/YqCommandQueue.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/yqSystem16_64/YqPendingLog.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/yqSystem16_64/YqHeartbeat.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/yqSystem16_64/YqRenderPort.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/yqSystem16_64/YqDit.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/yqSystem16_64/wbx/YqWbxClips.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/yqSystem16_64/YqExecutor.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/yqSystem16_64/YqSvrCtrl.cpp
    TARGET_DIRECTORY yqSystem16_64 PROPERTY UNITY_GROUP yqSystem16_64_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/yqSystem16_64/YqSvrCore.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/yqSystem16_64/YqSvrLog.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/yqSystem16_64/YqSvrWbx.cpp
    TARGET_DIRECTORY yqSystem16_64 PROPERTY UNITY_GROUP yqSystem16_64_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/yqSystem16_64/YqExports.cpp
    TARGET_DIRECTORY yqSystem16_64 PROPERTY UNITY_GROUP yqSystem16_64_2)
endif()
# kwpictures: 0 files in 9 groups, 3 alone
if(TARGET kwpictures)
  list(APPEND _kw_unity_grouped kwpictures)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/pictures/DrawPictures.cpp
    TARGET_DIRECTORY kwpictures PROPERTY UNITY_GROUP kwpictures_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/pictures/DecoratePictures.cpp
    TARGET_DIRECTORY kwpictures PROPERTY UNITY_GROUP kwpictures_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/pictures/StepPictures.cpp
    TARGET_DIRECTORY kwpictures PROPERTY UNITY_GROUP kwpictures_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/pictures/EffectPictures.cpp
    TARGET_DIRECTORY kwpictures PROPERTY UNITY_GROUP kwpictures_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/pictures/ArrowPictures.cpp
    TARGET_DIRECTORY kwpictures PROPERTY UNITY_GROUP kwpictures_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/pictures/ExportPictures.cpp
    TARGET_DIRECTORY kwpictures PROPERTY UNITY_GROUP kwpictures_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/pictures/PreviewPictures.cpp
    TARGET_DIRECTORY kwpictures PROPERTY UNITY_GROUP kwpictures_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/pictures/MonitorPictures.cpp
    TARGET_DIRECTORY kwpictures PROPERTY UNITY_GROUP kwpictures_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/pictures/StylePalettePictures.cpp
    TARGET_DIRECTORY kwpictures PROPERTY UNITY_GROUP kwpictures_8)
endif()
# scene3d_meditor_ui_tests: 0 files in 5 groups, 0 alone
if(TARGET scene3d_meditor_ui_tests)
  list(APPEND _kw_unity_grouped scene3d_meditor_ui_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorUiTest.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorControlsTest.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorUnderBaseTest.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorGraphEditTest.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorTimeEditTest.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorSelectObjectTest.cpp
    TARGET_DIRECTORY scene3d_meditor_ui_tests PROPERTY UNITY_GROUP scene3d_meditor_ui_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorCellsTest.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorTakesTest.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorMainDialogTest.cpp
    TARGET_DIRECTORY scene3d_meditor_ui_tests PROPERTY UNITY_GROUP scene3d_meditor_ui_tests_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorTransitionTest.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorDesignTreeTest.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorEditMotionTest.cpp
    TARGET_DIRECTORY scene3d_meditor_ui_tests PROPERTY UNITY_GROUP scene3d_meditor_ui_tests_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorGraphTest.cpp
    TARGET_DIRECTORY scene3d_meditor_ui_tests PROPERTY UNITY_GROUP scene3d_meditor_ui_tests_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionEditorPanelsTest.cpp
    TARGET_DIRECTORY scene3d_meditor_ui_tests PROPERTY UNITY_GROUP scene3d_meditor_ui_tests_4)
endif()
# connector_tests: 0 files in 0 groups, 6 alone
if(TARGET connector_tests)
  list(APPEND _kw_unity_grouped connector_tests)
endif()
# platform_qt_tests: 0 files in 2 groups, 0 alone
if(TARGET platform_qt_tests)
  list(APPEND _kw_unity_grouped platform_qt_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/qt/tests/QtMessagePumpTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/qt/tests/GdiTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/qt/tests/BarsTest.cpp
    TARGET_DIRECTORY platform_qt_tests PROPERTY UNITY_GROUP platform_qt_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/platform/qt/tests/ClipboardTest.cpp
    TARGET_DIRECTORY platform_qt_tests PROPERTY UNITY_GROUP platform_qt_tests_1)
endif()
# lumora3drender_tests: 0 files in 1 groups, 1 alone
if(TARGET lumora3drender_tests)
  list(APPEND _kw_unity_grouped lumora3drender_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/tests/TrackingReceiverTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lumora3DShdOutputTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lumora3DBoardOutputTest.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/tests/Lumora3DRenderMoviesTest.cpp
    TARGET_DIRECTORY lumora3drender_tests PROPERTY UNITY_GROUP lumora3drender_tests_0)
endif()
# scene3d_mselect_tests: 3 files in 2 groups, 0 alone
if(TARGET scene3d_mselect_tests)
  list(APPEND _kw_unity_grouped scene3d_mselect_tests)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/editor/document/MotionSelect.cpp
    TARGET_DIRECTORY scene3d_mselect_tests PROPERTY UNITY_GROUP scene3d_mselect_tests_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionSelectDialogTest.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionSelectButtonsTest.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/tests/MotionSelectSceneTest.cpp
    TARGET_DIRECTORY scene3d_mselect_tests PROPERTY UNITY_GROUP scene3d_mselect_tests_1)
endif()
# Lumora3DMotionEditorRUi: 0 files in 10 groups, 1 alone
if(TARGET Lumora3DMotionEditorRUi)
  list(APPEND _kw_unity_grouped Lumora3DMotionEditorRUi)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/Lumora3DMotionEditorRUi.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/PropDialog.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/SettingCell.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/ClipboardText.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/TimeEditDlg.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/SelectObjectDlg.cpp
    ${PROJECT_SOURCE_DIR}/editor/document/MotionSelect.cpp
    TARGET_DIRECTORY Lumora3DMotionEditorRUi PROPERTY UNITY_GROUP Lumora3DMotionEditorRUi_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/RectPlacement.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/DecimalEdit.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/ColorStatics.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/GlViewStatic.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/EditorMoviePlayers.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/VisualEditPane.cpp
    TARGET_DIRECTORY Lumora3DMotionEditorRUi PROPERTY UNITY_GROUP Lumora3DMotionEditorRUi_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/PropBaseDlg.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/KeyFrameCells.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/TakeList.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/ObjectPropDlg.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/VisualEditView.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/KeyFrameGraph.cpp
    TARGET_DIRECTORY Lumora3DMotionEditorRUi PROPERTY UNITY_GROUP Lumora3DMotionEditorRUi_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/SettingCells.cpp
    TARGET_DIRECTORY Lumora3DMotionEditorRUi PROPERTY UNITY_GROUP Lumora3DMotionEditorRUi_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/TransitionCell.cpp
    TARGET_DIRECTORY Lumora3DMotionEditorRUi PROPERTY UNITY_GROUP Lumora3DMotionEditorRUi_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/OrgDesignTreeCtrl.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/TakePropPage.cpp
    TARGET_DIRECTORY Lumora3DMotionEditorRUi PROPERTY UNITY_GROUP Lumora3DMotionEditorRUi_5)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/UnderBaseDlg.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/KeyFramePropDlg.cpp
    TARGET_DIRECTORY Lumora3DMotionEditorRUi PROPERTY UNITY_GROUP Lumora3DMotionEditorRUi_6)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/SoundPropDlg.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/TimeLineStrips.cpp
    TARGET_DIRECTORY Lumora3DMotionEditorRUi PROPERTY UNITY_GROUP Lumora3DMotionEditorRUi_7)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/Lumora3DMotionEditorDlg.cpp
    TARGET_DIRECTORY Lumora3DMotionEditorRUi PROPERTY UNITY_GROUP Lumora3DMotionEditorRUi_8)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionEditorRUi/EditMotionDlg.cpp
    TARGET_DIRECTORY Lumora3DMotionEditorRUi PROPERTY UNITY_GROUP Lumora3DMotionEditorRUi_9)
endif()
# Lumora3DRender: 0 files in 6 groups, 0 alone
if(TARGET Lumora3DRender)
  list(APPEND _kw_unity_grouped Lumora3DRender)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender/Lumora3DRenderExports.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender/RenderEffectPlugin.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender/RenderThreads.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender/TrackingData.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender/OutputShaders.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender/ShdLoop.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender/MovieSlots.cpp
    TARGET_DIRECTORY Lumora3DRender PROPERTY UNITY_GROUP Lumora3DRender_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender/RenderModule.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender/ShdOutput.cpp
    TARGET_DIRECTORY Lumora3DRender PROPERTY UNITY_GROUP Lumora3DRender_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender/TrackingReceiver.cpp
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender/BoardOutput.cpp
    TARGET_DIRECTORY Lumora3DRender PROPERTY UNITY_GROUP Lumora3DRender_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender/PreviewLoop.cpp
    TARGET_DIRECTORY Lumora3DRender PROPERTY UNITY_GROUP Lumora3DRender_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender/BoardLoop.cpp
    TARGET_DIRECTORY Lumora3DRender PROPERTY UNITY_GROUP Lumora3DRender_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/scene3d/Lumora3DRender/Vyr3DRender.cpp
    TARGET_DIRECTORY Lumora3DRender PROPERTY UNITY_GROUP Lumora3DRender_5)
endif()
# CptDrawCtrl: 0 files in 4 groups, 0 alone
if(TARGET CptDrawCtrl)
  list(APPEND _kw_unity_grouped CptDrawCtrl)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/CptDrawCtrl/CptDrawCtrlApp.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/CptDrawCtrl/CroppingRecord.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/CptDrawCtrl/CroppingTempFolder.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/CptDrawCtrl/CptDrawLauncher.cpp
    TARGET_DIRECTORY CptDrawCtrl PROPERTY UNITY_GROUP CptDrawCtrl_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/CptDrawCtrl/CroppingEdit.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/CptDrawCtrl/CroppingArea.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/CptDrawCtrl/ItemdlWaitDialog.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/CptDrawCtrl/CroppingTimeline.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/CptDrawCtrl/WindowActivation.cpp
    TARGET_DIRECTORY CptDrawCtrl PROPERTY UNITY_GROUP CptDrawCtrl_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/CptDrawCtrl/CroppingSettingDialog.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/CptDrawCtrl/CroppingScene3D.cpp
    TARGET_DIRECTORY CptDrawCtrl PROPERTY UNITY_GROUP CptDrawCtrl_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/CptDrawCtrl/CptDrawCtrlExports.cpp
    TARGET_DIRECTORY CptDrawCtrl PROPERTY UNITY_GROUP CptDrawCtrl_3)
endif()
# Lumora3DUiKit: 0 files in 2 groups, 0 alone
if(TARGET Lumora3DUiKit)
  list(APPEND _kw_unity_grouped Lumora3DUiKit)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/uikit/LayoutAnchor.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/uikit/EditorCtlColor.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/uikit/PngImageCache.cpp
    TARGET_DIRECTORY Lumora3DUiKit PROPERTY UNITY_GROUP Lumora3DUiKit_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/uikit/ButtonImage.cpp
    TARGET_DIRECTORY Lumora3DUiKit PROPERTY UNITY_GROUP Lumora3DUiKit_1)
endif()
# CptGraphCreateGui: 0 files in 3 groups, 0 alone
if(TARGET CptGraphCreateGui)
  list(APPEND _kw_unity_grouped CptGraphCreateGui)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/CptGraphCreateFrame.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/CptGraphDialogs.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/KWSpinCtrl.cpp
    TARGET_DIRECTORY CptGraphCreateGui PROPERTY UNITY_GROUP CptGraphCreateGui_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/CptGraphCreateView.cpp
    TARGET_DIRECTORY CptGraphCreateGui PROPERTY UNITY_GROUP CptGraphCreateGui_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/KWScrollBar.cpp
    TARGET_DIRECTORY CptGraphCreateGui PROPERTY UNITY_GROUP CptGraphCreateGui_2)
endif()
# bench_CptBoardEng64: 0 files in 3 groups, 0 alone
if(TARGET bench_CptBoardEng64)
  list(APPEND _kw_unity_grouped bench_CptBoardEng64)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/bench/CptBoardEng64Bench.cpp
    ${PROJECT_SOURCE_DIR}/bench/CptBoardEng64CharBench.cpp
    ${PROJECT_SOURCE_DIR}/bench/CptBoardEng64CashBench.cpp
    ${PROJECT_SOURCE_DIR}/bench/CptBoardEng64TextBlock.cpp
    ${PROJECT_SOURCE_DIR}/bench/CptDrawCommandGlobalBench.cpp
    ${PROJECT_SOURCE_DIR}/bench/CptDrawFontsBench.cpp
    ${PROJECT_SOURCE_DIR}/bench/CptDrawGroupBench.cpp
    ${PROJECT_SOURCE_DIR}/bench/Layer3DBench.cpp
    TARGET_DIRECTORY bench_CptBoardEng64 PROPERTY UNITY_GROUP bench_CptBoardEng64_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/bench/CptDrawTextBench.cpp
    ${PROJECT_SOURCE_DIR}/bench/LayerCtrlCompositeBench.cpp
    ${PROJECT_SOURCE_DIR}/bench/QvsFileImageBench.cpp
    ${PROJECT_SOURCE_DIR}/bench/QvsFileSaveBench.cpp
    TARGET_DIRECTORY bench_CptBoardEng64 PROPERTY UNITY_GROUP bench_CptBoardEng64_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/bench/LayerCtrlTextBench.cpp
    ${PROJECT_SOURCE_DIR}/bench/QvoFileBench.cpp
    TARGET_DIRECTORY bench_CptBoardEng64 PROPERTY UNITY_GROUP bench_CptBoardEng64_2)
endif()
# QvoFontChangerCore: 5 files in 5 groups, 0 alone
if(TARGET QvoFontChangerCore)
  list(APPEND _kw_unity_grouped QvoFontChangerCore)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/QvoFontChanger/QvoFontChangerCore.cpp
    TARGET_DIRECTORY QvoFontChangerCore PROPERTY UNITY_GROUP QvoFontChangerCore_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/QvoFontChanger/QvoLogger.cpp
    TARGET_DIRECTORY QvoFontChangerCore PROPERTY UNITY_GROUP QvoFontChangerCore_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/QvoFontChanger/CptWebConv2Ctrl.cpp
    TARGET_DIRECTORY QvoFontChangerCore PROPERTY UNITY_GROUP QvoFontChangerCore_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/QvoFontChanger/FontExtraction.cpp
    TARGET_DIRECTORY QvoFontChangerCore PROPERTY UNITY_GROUP QvoFontChangerCore_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/QvoFontChanger/FontReplaceRun.cpp
    TARGET_DIRECTORY QvoFontChangerCore PROPERTY UNITY_GROUP QvoFontChangerCore_4)
endif()
# Lumora3DMotionSelector: 4 files in 3 groups, 1 alone
if(TARGET Lumora3DMotionSelector)
  list(APPEND _kw_unity_grouped Lumora3DMotionSelector)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionSelector/FolderListBox.cpp
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionSelector/MotionSelectExports.cpp
    TARGET_DIRECTORY Lumora3DMotionSelector PROPERTY UNITY_GROUP Lumora3DMotionSelector_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionSelector/FileListBox.cpp
    TARGET_DIRECTORY Lumora3DMotionSelector PROPERTY UNITY_GROUP Lumora3DMotionSelector_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/windows3d/Lumora3DMotionSelector/MotionSelectDlg.cpp
    TARGET_DIRECTORY Lumora3DMotionSelector PROPERTY UNITY_GROUP Lumora3DMotionSelector_2)
endif()
# CptOutputUi: 5 files in 2 groups, 0 alone
if(TARGET CptOutputUi)
  list(APPEND _kw_unity_grouped CptOutputUi)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptOutput/CptDrawProgressCtrl.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptOutput/CptOutputDlgV2.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptOutput/InputDlg.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptOutput/PreviewDlgV2.cpp
    TARGET_DIRECTORY CptOutputUi PROPERTY UNITY_GROUP CptOutputUi_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptOutput/CptOutputDialogBoxes.cpp
    TARGET_DIRECTORY CptOutputUi PROPERTY UNITY_GROUP CptOutputUi_1)
endif()
# CptMonitorCore: 10 files in 6 groups, 0 alone
if(TARGET CptMonitorCore)
  list(APPEND _kw_unity_grouped CptMonitorCore)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/CptMonitorApp.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/CptMonitorCore.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/ItemDownloader.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/MonitorLayout.cpp
    TARGET_DIRECTORY CptMonitorCore PROPERTY UNITY_GROUP CptMonitorCore_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/MonitorBackground.cpp
    TARGET_DIRECTORY CptMonitorCore PROPERTY UNITY_GROUP CptMonitorCore_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/MonitorLibraryMove.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/MonitorPictures.cpp
    TARGET_DIRECTORY CptMonitorCore PROPERTY UNITY_GROUP CptMonitorCore_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/MonitorOutput.cpp
    TARGET_DIRECTORY CptMonitorCore PROPERTY UNITY_GROUP CptMonitorCore_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/MonitorPlay.cpp
    TARGET_DIRECTORY CptMonitorCore PROPERTY UNITY_GROUP CptMonitorCore_4)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptMonitor/MonitorSoftPicture.cpp
    TARGET_DIRECTORY CptMonitorCore PROPERTY UNITY_GROUP CptMonitorCore_5)
endif()
# OVRINCaptoConnectorCore: 1 files in 1 groups, 6 alone
if(TARGET OVRINCaptoConnectorCore)
  list(APPEND _kw_unity_grouped OVRINCaptoConnectorCore)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/connector/GeneratorImporterSetup.cpp
    TARGET_DIRECTORY OVRINCaptoConnectorCore PROPERTY UNITY_GROUP OVRINCaptoConnectorCore_0)
endif()
# CptGraphCore: 7 files in 5 groups, 0 alone
if(TARGET CptGraphCore)
  list(APPEND _kw_unity_grouped CptGraphCore)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/CptGraphCsv.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/CptGraphBuild.cpp
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/CptGraphConverter.cpp
    TARGET_DIRECTORY CptGraphCore PROPERTY UNITY_GROUP CptGraphCore_0)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/CptGraphCreateDoc.cpp
    TARGET_DIRECTORY CptGraphCore PROPERTY UNITY_GROUP CptGraphCore_1)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/CptGraphCommandLine.cpp
    TARGET_DIRECTORY CptGraphCore PROPERTY UNITY_GROUP CptGraphCore_2)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/CptGraphSettings.cpp
    TARGET_DIRECTORY CptGraphCore PROPERTY UNITY_GROUP CptGraphCore_3)
  set_property(SOURCE
    ${PROJECT_SOURCE_DIR}/tools/CptGraphCreate/CptGraphCreateApp.cpp
    TARGET_DIRECTORY CptGraphCore PROPERTY UNITY_GROUP CptGraphCore_4)
endif()
