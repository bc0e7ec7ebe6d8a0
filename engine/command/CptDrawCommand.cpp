/*
 * Carries the process-wide settings into one caption: the constructor passes them to the layer
 * controller, and the Initialize members pass them to the file objects that read and write it.
 * Values are taken when a member runs, so a setting changed later reaches a controller or file
 * object only if it is set up again. Each live object is also entered in s_List for as long as it
 * exists.
 */
#include "engine/command/CptDrawCommand.h"

#include <algorithm>

#include "engine/drawfile/QvoFile.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawText.h"
#include "engine/scenestore/QvsFile.h"

namespace {

// Item type of a text object.
constexpr LONG kTypeText = 1;

// Applies a template's attributes to a default attribute set of the
// controller (picture, figure, group).
void ApplyTemplate(CDrawInfo* pDefault, CCptDrawObject* pTemplate)
{
    // Without a template the controller's own defaults stay untouched.
    if (pTemplate == nullptr) return;
    pDefault->SetProperty(pTemplate);
    pDefault->SetStyle(pTemplate);
    // Set after the copy, so new objects start visible and unlocked whatever state the template is
    // in.
    pDefault->SetVisible(1);
    pDefault->SetLock(0);
    pDefault->Set3DBugFix(2);
    pDefault->Set3DTexBugFix(1);
}

} // namespace

// The statics must be filled before this runs, as they are read here once.
CCptDrawCommand::CCptDrawCommand()
{
    m_LayerCtrl.Set3DCommon(s_p3DCommon);
    m_LayerCtrl.Set3DVideoDummy(&s_fbDummy);
    m_LayerCtrl.SetDefaultEffectSpeed(s_EffectDefaultSpeed);
    m_LayerCtrl.SetInitInEffectType(s_EffectInType);
    m_LayerCtrl.SetInitInEffectSpeed(s_EffectInSpeed);
    m_LayerCtrl.SetInitOutEffectType(s_EffectOutType);
    m_LayerCtrl.SetInitOutEffectSpeed(s_EffectOutSpeed);
    InitializeDefaultTxt();
    InitializeDefaultPix();
    InitializeDefaultFig();
    InitializeDefaultGrp();
    m_dScale = 1.0;
    m_nEditFlag = -1;
    m_nDraftMode = s_DefaultDraftMode;
    // The position in this list is the title-group index passed to SetTitlePrefix. A new group
    // needs its name at the same place; a missing entry would be a null pointer that the loop
    // dereferences.
    const CString* const names[CLayerCtrl::TitleGroupMax] = {
        &s_itemName_Text,    &s_itemName_Picture,     &s_itemName_Rect,        &s_itemName_Ellipse,
        &s_itemName_RegPolygon, &s_itemName_Line,     &s_itemName_Polygon,     &s_itemName_Polyline,
        &s_itemName_BezierCurve, &s_itemName_SplineCurve, &s_itemName_Group,   &s_itemName_SlideIn,
        &s_itemName_SlideOut, &s_itemName_Anime,      &s_itemName_3DObj,       &s_itemName_ContImage,
        &s_itemName_Video,   &s_itemName_Timer,       &s_itemName_Logo,
    };
    for (int i = 0; i < CLayerCtrl::TitleGroupMax; ++i) m_LayerCtrl.SetTitlePrefix(i, *names[i]);
    // The list holds plain pointers and owns nothing; the destructor takes the entry out again.
    s_List.push_back(this);
}

CCptDrawCommand::~CCptDrawCommand()
{
    auto it = std::find(s_List.begin(), s_List.end(), this);
    if (it != s_List.end()) s_List.erase(it);
}

void CCptDrawCommand::SetDraftMode(int nMode)
{
    s_DefaultDraftMode = nMode;
    // Captions already open keep the mode they have; only this one and those made later follow.
    m_nDraftMode = nMode;
    m_LayerCtrl.Invalidate();
}

int CCptDrawCommand::GetVideoType()
{
    const int nCode = CQvsFile::GetVideoType(&m_LayerCtrl);
    // 0 is a valid type, so only a negative code falls back to the default format.
    return nCode >= 0 ? nCode : s_DefaultFormat;
}

// Lends the file object pointers to this caption's controller and to the shared 3D objects, so it
// must not be used after this caption is gone.
void CCptDrawCommand::InitializeQvsFile(CQvsFile* pQvsFile)
{
    pQvsFile->m_pLayerCtrl = &m_LayerCtrl;
    pQvsFile->m_bNtscFilter = s_NtscFlag;
    pQvsFile->m_nNtscWhite = s_NtscWhiteLevel;
    pQvsFile->m_nNtscBlack = s_NtscBlackLevel;
    pQvsFile->m_nNtscUpper = s_NtscUpperLevel;
    pQvsFile->m_nNtscLower = s_NtscLowerLevel;
    pQvsFile->m_nFlickerCount = s_FilterFlicker;
    pQvsFile->m_bKey0Filter = s_FilterKey0;
    pQvsFile->m_bSaveTif = s_SaveTiff;
    pQvsFile->m_nOpenSelectReset = s_OpenSelectReset;
    pQvsFile->m_bRollDivide = s_ScrollDiv;
    pQvsFile->m_nAnimeStartWaitMode = s_AnimeStartWaitMode;
    pQvsFile->m_nAnimeStartWaitMode2 = s_AnimeStartWaitMode2;
    pQvsFile->m_nScrollHMax = s_ScrollHMax;
    pQvsFile->m_nScrollVMax = s_ScrollVMax;
    pQvsFile->m_nLoopTakeCount = s_LoopTakeCount;
    pQvsFile->m_nAnimeCommonMultiple = s_AnimeCommonMultiple;
    pQvsFile->m_strPreviewFolder = s_PreRenderMovieFolder;
    pQvsFile->m_strContImageCopyFolder = s_PreRenderContImageLocalFolder;
    pQvsFile->m_strContImageFolder = s_PreRenderContImageServerFolder;
    // The folder set on this caption, not the process-wide s_TempFolder.
    pQvsFile->m_strTempFolder = m_strSaveTempFolder;
    pQvsFile->m_nBandLimit = s_SaveBandLimit;
    pQvsFile->m_p3DRender = s_p3DRender;
    pQvsFile->m_p3DCommon = s_p3DCommon;
    pQvsFile->m_pfb3DVideo = &s_fbDummy;
    pQvsFile->m_nEditFlag = m_nEditFlag;
    // The draw file inside needs its own set-up, as it shares few of the settings above.
    InitializeQvoFile(&pQvsFile->m_QvoFile);
}

void CCptDrawCommand::InitializeQvoFile(CQvoFile* pQvoFile)
{
    pQvoFile->SetBordType(1);
    // Asks the canvas as it is now, so a draw file prepared before a change of format keeps the
    // earlier type.
    pQvoFile->SetVideoMode(GetVideoType());
    pQvoFile->SetChangeMode(1);
    pQvoFile->SetRelativePath(s_RelativePathMode, s_RelativePathPath);
    pQvoFile->SetHWND(m_hWnd);
    pQvoFile->SetStartWaitMode(s_AnimeStartWaitMode, s_AnimeStartWaitMode2);
    pQvoFile->SetBackCopy(s_BackCopy);
    // A static setter: it acts on the class, not just on the file being prepared.
    CQvoFile::SetConvFontSizeSelToHeight(s_FontSizeNegative);
    pQvoFile->SetUTF8Flag(1);
    pQvoFile->SetAppName(s_AppName);
    pQvoFile->SetIsEnable3DSupport(s_IsEnable3DSupport);
    pQvoFile->SetIsEnableMovieSupport(s_IsEnableMovieSupport);
    pQvoFile->SetIsEnableXR7700Support(s_IsEnableXR7700Support);
    pQvoFile->SetIsEnableLegacySupport(s_IsEnableLegacySupport);
}

// Applies the templates again, for when they were replaced after construction.
void CCptDrawCommand::InitializeDefault()
{
    InitializeDefaultTxt();
    InitializeDefaultPix();
    InitializeDefaultFig();
    InitializeDefaultGrp();
}

// Text has a default object instead of an attribute set, so it doesn't go through ApplyTemplate.
void CCptDrawCommand::InitializeDefaultTxt()
{
    if (s_DefaultTxt == nullptr) return;
    CCptDrawText* pText = m_LayerCtrl.GetDefaultText();
    pText->SetProperty(s_DefaultTxt);
    pText->SetStyle(s_DefaultTxt);
    // The cast is valid only for a text. A template of another type still supplies its properties
    // and style, but no character attributes or caret.
    if (s_DefaultTxt->GetType() == kTypeText) {
        auto* pTemplate = static_cast<CCptDrawText*>(s_DefaultTxt);
        pText->CopyTextAttribute(pTemplate);
        pText->SetCaret(pTemplate->GetCaretDrawChar(), 1, 1, 1, 1);
        pText->SetCaretDrawInfo(pTemplate->GetCaretDrawInfo(), 1, 1, 1, 1);
    }
    // As in ApplyTemplate, these follow the copying so that the template can't override them.
    pText->SetVisible(1);
    pText->SetLock(0);
    pText->SetCompositeCompare(s_TextCompComp);
    pText->Set3DBugFix(2);
    pText->Set3DTexBugFix(1);
}

void CCptDrawCommand::InitializeDefaultPix() { ApplyTemplate(m_LayerCtrl.GetDefaultInfoPicture(), s_DefaultPic); }
void CCptDrawCommand::InitializeDefaultFig() { ApplyTemplate(m_LayerCtrl.GetDefaultInfoFigure(), s_DefaultFig); }
void CCptDrawCommand::InitializeDefaultGrp() { ApplyTemplate(m_LayerCtrl.GetDefaultInfoGroup(), s_DefaultGrp); }
