#pragma once
// The engine INI file "CptDraw2.ini" beside the program: folders, editor
// defaults, text, picture, figure, group and font options, palette and
// save options, tag names and the enabled feature families; also the
// per-user data root under the roaming application-data folder. The file
// is outside input read with the private-profile functions: a missing key
// takes its default, an empty value stays empty, a text holds at most 511
// characters.

#include <vector>

#include "platform/CString.h"

// One list per run of members: I(key, member, getter, default) ints,
// T texts whose getter returns a pointer, C texts returned as a copy,
// R a text returned by reference. The [Initial] keys come in three runs
// because the profile-use flag and the six menu flags stand between them.
#define CPT_DRAW_INI_INITIAL_1(I, T, C, R)                                                                    \
    T(DrwInfoPath, DrwInfoPath, GetDrwInfoPath, u"") T(PackageRootFolder, PackageRootFolder, GetPackageRootFolder, u"") \
    T(PackageOutputFolder, PackageOutputFolder, GetPackageOutputFolder, u"")                                  \
    T(PackageInputFolder, PackageInputFolder, GetPackageInputFolder, u"")                                     \
    I(PackageSaveNo, PackageSaveNo, GetPackageSaveNo, 0)                                                      \
    T(ColorPaletteFolder, ColorPaletteFolder, GetColorPaletteFolder, u"")                                     \
    T(ColorPaletteInitFile, ColorPaletteInitFile, GetColorPaletteInitFile, u"")                               \
    I(ColorPaletteDlgBlankDecDragMode1, ColorPaletteDlgBlankDecDragMode1, GetColorPaletteDlgBlankDecDragMode1, 1) \
    I(ColorPaletteDlgBlankDecDragMode2, ColorPaletteDlgBlankDecDragMode2, GetColorPaletteDlgBlankDecDragMode2, 1) \
    T(OutputTempFolder, OutputTempFolder, GetOutputTempFolder, u"")                                           \
    I(PixDialogFillterIndex, PixDialogFillterIndex, GetPixDialogFillterIndex, 0)                              \
    I(LayerStepWaitType, LayerStepWaitType, GetLayerStepWaitType, 0)                                          \
    I(LayerCtrlObjectSort, LayerCtrlObjectSort, GetLayerCtrlObjectSort, 0)                                    \
    I(NewDocument3DLayer, NewDocument3DLayer, GetLayerNewDocument3D, 0)                                       \
    I(ImageCashListCheckSize, ImageCashListCheckSize, GetImageCashListCheckSize, 0)                           \
    I(ImageLinkMode, ImageLinkMode, GetImageLinkMode, 0) I(InitialSlideMode, InitialSlideMode, GetInitialSlideMode, 4) \
    I(InitialSlideDir, InitialSlideDir, GetInitialSlideDir, 0)                                                \
    I(InitialSlideSpeed, InitialSlideSpeed, GetInitialSlideSpeed, 30)                                         \
    I(DefaultScale, DefaultScale, GetDefaultScale, 0) I(3DStandbyFrame, 3DStandbyFrame, Get3DStandbyFrame, 2) \
    T(3DMotionFolder, 3DMotionFolder, Get3DMotionFolder, u"")                                                 \
    I(Default3DBlurBlend, Default3DBlurBlend, Get3DDefaultBlurBlend, 500)                                     \
    I(AppendSelectArea, AppendSelectArea, GetAppendSelectArea, 0)                                             \
    I(KeyMovePointDir, KeyMovePointDir, GetKeyMovePointDir, 0)                                                \
    I(CreateFontSizeHeight, CreateFontSizeHeight, GetCreateFontSizeHeight, 0)                                 \
    I(DispFontQSize, DispFontQSize, GetDispFontQSize, 0) I(EnterSelText, EnterSelText, GetEnterSelText, 0)    \
    I(TextLineFeedType, TextLineFeedType, GetTextLineFeedType, 0) I(SwapHomeKey, SwapHomeKey, GetSwapHomeKey, 0) \
    I(TextCompositeCompare, TextCompositeCompare, GetTextCompositeCompare, 0)                                 \
    I(HorizontalJustifiedMode, HorizontalJustifiedMode, GetTextHorzJustifiedMode, 0)                          \
    I(PictureEdgeOption, PictureEdgeOption, GetPictureEdgeOption, 1)                                          \
    I(PictureLoadAspectFlag, PictureLoadAspectFlag, GetPictureLoadAspectFlag, 0)                              \
    I(FigureAnti256, FigureAnti256, GetFigureAnti256, 1) I(GroupInitOpen, GroupInitOpen, GetGroupInitOpen, 1) \
    I(GroupCountLimit, GroupCountLimit, GetGroupCountLimit, 1) I(FontSortMode, FontSortMode, GetFontSortMode, 0) \
    I(FontComboMode, FontComboMode, GetFontComboMode, 1) T(FontListFile, FontListFile, GetFontListFile, u"")  \
    T(AutoPropFontListFile, AutoPropFontListFile, GetFontAutoPropListFile, u"")                               \
    I(RotatoryDirection, RotatoryDirection, GetRotatoryDirection, 1)                                          \
    I(PropertyEnterBackMode, PropertyEnterBackMode, GetPropertyEnterBackMode, 0)                              \
    I(BlankAddressLoadMode, BlankAddressLoadMode, GetBlankAddressLoadMode, 0)                                 \
    I(NewQvoNewAddress, NewQvoNewAddress, GetNewQvoNewAddress, 0)                                             \
    I(ImeCompositionFontSizeMax, ImeCompositionFontSizeMax, GetImeCompositionFontSizeMax, 0)                  \
    I(ImeCompositionFontSizeMin, ImeCompositionFontSizeMin, GetImeCompositionFontSizeMin, 0)                  \
    I(ImeCompositionFontSizeFix, ImeCompositionFontSizeFix, GetImeCompositionFontSizeFix, 0)                  \
    I(QvsDialogOKMode, QvsDialogOKMode, GetQvsDialogOKMode, 0)                                                \
    T(QvsSaveDlgShortcutOK, QvsSaveDlgShortcutOK, GetQvsDialogShortcutOK, u"")                                \
    T(QvsSaveDlgShortcutCancel, QvsSaveDlgShortcutCancel, GetQvsDialogShortcutCancel, u"")                    \
    T(QvsSaveDlgShortcutTitle, QvsSaveDlgShortcutTitle, GetQvsDialogShortcutTitle, u"")                       \
    I(SDImageFillterLevel, SDImageFillterLevel, GetSDImageFillterLevel, 0)                                    \
    I(DisableTemplateSave, DisableTemplateSave, GetDisableTemplateSave, 0)                                    \
    I(EnableFreeQvoTitle, EnableFreeQvoTitle, GetEnableFreeQvoTitle, 1)

#define CPT_DRAW_INI_INITIAL_2(I, T, C, R)                                                                    \
    C(ProfileFolderPersonal, ProfileFolderPersonal, GetProfileFolderPersonal, u"")                            \
    C(ProfileFolderProgram, ProfileFolderProgram, GetProfileFolderProgram, u"")                               \
    I(SetForegroundParentWindow, SetForegroundParentWindow, GetSetForegroundParentWindow, 0)                  \
    I(AutoTitleSet, AutoTitleSet, GetAutoTitleSet, 0) I(ObjectDragMode, ObjectDragMode, GetObjectDragMode, 0) \
    I(ObjectMoveKeyMode, ObjectMoveKeyMode, GetObjectMoveKeyMode, 0)                                          \
    I(CheckAnimeCommonMultiple, CheckAnimeCommonMultiple, GetCheckAnimeCommonMultiple, 0)                     \
    I(EnableSelectUndo, EnableSelectUndo, GetEnableSelectUndo, 0) I(EnableBackTga, EnableBackTga, GetEnableBackTga, 1) \
    I(DecorateSizeLimit, DecorateSizeLimit, GetDecorateSizeLimit, 0)                                          \
    I(BrowseForFolderMode, BrowseForFolderMode, GetBrowseForFolderMode, 0)

#define CPT_DRAW_INI_INITIAL_3(I, T, C, R)                                                                    \
    I(ScheduleSaveAutoMode, ScheduleSaveAutoMode, GetScheduleSaveAutoMode, 0)                                 \
    I(SelectPropertyTabMode, SelectPropertyTabMode, GetSelectPropertyTabMode, 1)                              \
    I(KeyDispPercent, KeyDispPercent, GetKeyDispPercent, 0) T(WindowPosFolder, WindowPosFolder, GetWindowPosFolder, u"") \
    I(InitializeWindowPos, InitializeWindowPos, GetInitializeWindowPos, 0)                                    \
    I(InitializeWindowMaximizing, InitializeWindowMaximizing, GetInitializeWindowMaximizing, 1)               \
    I(FirstConnect, FirstConnect, GetFirstConnect, 1) I(Separate3DEngine, Separate3DEngine, GetSeparate3DEngine, 0) \
    I(DisableMenuKeyMode, DisableMenuKeyMode, GetDisableMenuKeyMode, 0)                                       \
    I(CaptureDefaultMode, CaptureDefaultMode, GetCaptureDefaultMode, 0)                                       \
    I(CaptureFrameMode, CaptureFrameMode, GetCaptureFrameMode, 0)                                             \
    I(CommandMode_Open, CommandMode_Open, GetCommandMode_Open, 0)                                             \
    I(CommandMode_Append, CommandMode_Append, GetCommandMode_Append, 0)                                       \
    I(OpenCaptoWorkspace, OpenCaptoWorkspace, GetOpenCaptoWorkspace, 0)                                       \
    T(RegName, RegName, GetRegName, u"CptBoard5") I(UpdateEventEx2Mode, UpdateEventEx2Mode, GetUpdateEventEx2Mode, 0) \
    T(MoveListPath, MoveListPath, GetMoveListPath, u"")                                                       \
    I(TextSelectAreaMode, TextSelectAreaMode, GetTextSelectAreaMode, 0)                                       \
    I(StyleRealtimeUpdate, StyleRealtimeUpdate, GetStyleRealtimeUpdate, 0)                                    \
    I(TextDirectInput, TextDirectInput, GetTextDirectInput, 0) I(UseWorkArea, UseWorkArea, GetUseWorkArea, 0) \
    I(TextListFolderDisp, TextListFolderDisp, GetTextListFolderDisp, 0)                                       \
    I(EnableCutInfo, EnableCutInfo, GetEnableCutInfo, 0) I(EnableScript, EnableScript, GetEnableScript, 0)    \
    I(DragLimit, DragLimit, GetDragLimit, 0) I(SaveAfterClose, SaveAfterClose, GetSaveAfterClose, 0)

#define CPT_DRAW_INI_OBJECT_PALETTE(I, T, C, R)                                                               \
    T(BaseFolder, ObjectPaletteBaseFolder, GetObjectPaletteBaseFolder, u"")                                   \
    I(Interval, ObjectPaletteInterval, GetObjectPaletteInterval, 300)

#define CPT_DRAW_INI_SAVE(I, T, C, R)                                                                         \
    I(ScrollDiv, SaveScrollDiv, GetSaveScrollDiv, 0) I(ScrollHMax, SaveScrollHMax, GetSaveScrollHMax, 0)      \
    I(ScrollVMax, SaveScrollVMax, GetSaveScrollVMax, 0) I(Proofread, SaveProofread, GetSaveProofread, 0)      \
    I(DBOption, SaveDBOption, GetSaveDBOption, 0) T(DBOptionFName, SaveDBOptionFName, GetSaveDBOptionFName, u"") \
    T(PreRenderMovieFolder, SavePreRenderMovieFolder, GetSavePreRenderMovieFolder, u"")                       \
    T(PreRenderContImageServerFolder, SavePreRenderContImageServerFolder, GetSavePreRenderContImageServerFolder, u"") \
    T(PreRenderContImageLocalFolder, SavePreRenderContImageLocalFolder, GetSavePreRenderContImageLocalFolder, u"")

#define CPT_DRAW_INI_FARROW(I, T, C, R)                                                                       \
    I(Mode, FarrowMode, GetFarrowMode, 0) R(TagMentPath, FarrowTagMentPath, GetFarrowTagMentPath, u"")

#define CPT_DRAW_INI_MERIX(I, T, C, R)                                                                        \
    T(TemplateFolder, MerixTemplateFolder, GetMerixTemplateFolder, u"")                                       \
    T(ImgSamplePathFormat, MerixImgSamplePathFormat, GetMerixImgSamplePathFormat, u"")                        \
    T(MovSamplePathFormat, MerixMovSamplePathFormat, Get_MerixMovSamplePathFormat, u"")

#define CPT_DRAW_INI_SUPPORT(I, T, C, R)                                                                      \
    I(EnableMovie, SupportEnableMovie, GetSupportEnableMovie, 1)                                              \
    I(Enable3D, SupportEnable3D, GetSupportEnable3D, 1)                                                       \
    I(EnableXR7700, SupportEnableXR7700, GetSupportEnableXR7700, 0)                                           \
    I(EnableLegacy, SupportEnableLegacy, GetSupportEnableLegacy, 0)

#define CPT_DRAW_INI_GETTER_I(key, member, getter, def) int getter() const { return m_n##member; }
#define CPT_DRAW_INI_GETTER_T(key, member, getter, def) const char16_t* getter() const { return m_str##member.GetString(); }
#define CPT_DRAW_INI_GETTER_C(key, member, getter, def) CString getter() const { return m_str##member; }
#define CPT_DRAW_INI_GETTER_R(key, member, getter, def) CString& getter() { return m_str##member; }
#define CPT_DRAW_INI_MEMBER_I(key, member, getter, def) int m_n##member = 0;
#define CPT_DRAW_INI_MEMBER_T(key, member, getter, def) CString m_str##member;
#define CPT_DRAW_INI_GETTERS(list) \
    list(CPT_DRAW_INI_GETTER_I, CPT_DRAW_INI_GETTER_T, CPT_DRAW_INI_GETTER_C, CPT_DRAW_INI_GETTER_R)
#define CPT_DRAW_INI_MEMBERS(list) \
    list(CPT_DRAW_INI_MEMBER_I, CPT_DRAW_INI_MEMBER_T, CPT_DRAW_INI_MEMBER_T, CPT_DRAW_INI_MEMBER_T)

class CCptDrawIni {
public:
    CCptDrawIni();
    virtual ~CCptDrawIni() = default;

    // Reads "CptDraw2.ini" beside the program; a missing file gives every
    // default. Always 1.
    int Initial();

    static CString GetProgramDirectory();
    // One text of at most 511 characters (the 512-character buffer of the
    // profile reader, less its closing NUL).
    static CString ExGetPrivateProfileTxt(const char16_t* pszSection, const char16_t* pszKey,
                                          const char16_t* pszDefault, const char16_t* pszFile);

    const char16_t* GetTemporaryFolder() const { return m_strTemporaryFolder.GetString(); }
    int GetSystemMode() const { return m_nSystemMode; }
    CPT_DRAW_INI_GETTERS(CPT_DRAW_INI_INITIAL_1)
    int GetProfileUse() const { return m_nProfileUse; }
    CPT_DRAW_INI_GETTERS(CPT_DRAW_INI_INITIAL_2)
    int GetDisableMenuFileFormatSD() const { return m_nDisableMenuFileFormatSD; }
    int GetDisableMenuFileFormatSDWide() const { return m_nDisableMenuFileFormatSDWide; }
    int GetDisableMenuFileFormatHD720() const { return m_nDisableMenuFileFormatHD720; }
    int GetDisableMenuFileFormatHD1080() const { return m_nDisableMenuFileFormatHD1080; }
    int GetDisableMenuFileFormat4K() const { return m_nDisableMenuFileFormat4K; }
    int GetDisableMenuFileFormat8K() const { return m_nDisableMenuFileFormat8K; }
    CPT_DRAW_INI_GETTERS(CPT_DRAW_INI_INITIAL_3)
    const char16_t* GetPaletteIniPath() const { return m_strPaletteIniPath.GetString(); }
    // Seconds: the file gives minutes.
    int GetPaletteInterval() const { return m_nPaletteRenewCheckInterval; }
    CPT_DRAW_INI_GETTERS(CPT_DRAW_INI_OBJECT_PALETTE)
    CPT_DRAW_INI_GETTERS(CPT_DRAW_INI_SAVE)
    CPT_DRAW_INI_GETTERS(CPT_DRAW_INI_FARROW)
    CPT_DRAW_INI_GETTERS(CPT_DRAW_INI_MERIX)
    CPT_DRAW_INI_GETTERS(CPT_DRAW_INI_SUPPORT)

    int GetTagCount() const { return static_cast<int>(m_arrTagName.size()); }
    // n outside 0 to count - 1 raises std::invalid_argument.
    CString GetTagName(int n) const;
    CString GetTagComment(int n) const;

private:
    void ReadTags(const CString& strFile);

    CString m_strTemporaryFolder;
    int m_nSystemMode = 0;
    CPT_DRAW_INI_MEMBERS(CPT_DRAW_INI_INITIAL_1)
    int m_nProfileUse = 0;
    CPT_DRAW_INI_MEMBERS(CPT_DRAW_INI_INITIAL_2)
    int m_nDisableMenuFileFormatSD = 0;
    int m_nDisableMenuFileFormatSDWide = 0;
    int m_nDisableMenuFileFormatHD720 = 1;
    int m_nDisableMenuFileFormatHD1080 = 0;
    int m_nDisableMenuFileFormat4K = 0;
    int m_nDisableMenuFileFormat8K = 0;
    CPT_DRAW_INI_MEMBERS(CPT_DRAW_INI_INITIAL_3)
    CString m_strPaletteIniPath;
    int m_nPaletteRenewCheckInterval = 0;
    CPT_DRAW_INI_MEMBERS(CPT_DRAW_INI_OBJECT_PALETTE)
    CPT_DRAW_INI_MEMBERS(CPT_DRAW_INI_SAVE)
    CPT_DRAW_INI_MEMBERS(CPT_DRAW_INI_FARROW)
    CPT_DRAW_INI_MEMBERS(CPT_DRAW_INI_MERIX)
    std::vector<CString> m_arrTagName;
    std::vector<CString> m_arrTagComment;
    CPT_DRAW_INI_MEMBERS(CPT_DRAW_INI_SUPPORT)
};
