// The engine's process-wide start-up and shut-down and its 3D engine: the
// statics filled from the start-up record, the temporary and cache
// folders, the fonts, the hidden render window, the renderer with its
// channels and the stand-in picture for a missing input video.
#include "engine/command/CptDrawCommand.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/command/CptDrawEnv.h"
#include "engine/command/CptDrawIni.h"
#include "engine/command/CptDrawJournal.h"
#include "engine/command/CptSystemEnv2.h"
#include "engine/command/CptSystemIni.h"
#include "engine/command/EngineLog.h"
#include "engine/command/EngineResources.h"
#include "engine/command/ResourceFont.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/DrawInfo.h"
#include "engine/primitives/DrawGraph2.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/scenestore/QvsFile.h"
#include "platform/MessageTarget.h"
#include "platform/Allocator.h"
#include "platform/Process.h"
#include "platform/ShellFiles.h"
#include "raster/KWFrameMemory.h"
#include "raster/PictureSupport.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrFiles.h"

namespace {

// The engine draws frames as soon as it is loaded, global start-up or not
// (programs drive the document classes directly too), so the allocator
// keeps what the engine frees from the library's loading on: a frame's
// buffers are not mapped afresh for every caption (platform/Allocator.h).
const bool s_bKeepFreedMemory = KwKeepFreedMemory();

// Both names are only passed to KwCreateMessageTarget in InitializeGlobal.
constexpr const char16_t* kRenderClassName = u"Lumora CptDrawEng Render Class";
constexpr const char16_t* kRenderWindowName = u"Lumora CptDrawEng Render";

// Fills a fixed field of the start-up record, cutting the text to N - 1 units: with N = 4, "abcde"
// is stored as "abc". Null gives an empty field. The field is zeroed before the source is read, so
// the source must not lie in the same field.
template <size_t N>
void CopyText(char16_t (&dst)[N], const char16_t* psz)
{
    std::fill(std::begin(dst), std::end(dst), u'\0');
    if (!psz) return;
    for (size_t i = 0; i + 1 < N && psz[i]; ++i) dst[i] = psz[i];
}

// Reads a fixed field back without relying on a terminator: the scan stops at N, and the temporary
// string supplies the closing zero.
template <size_t N>
CString FieldText(const char16_t (&src)[N])
{
    size_t n = 0;
    while (n < N && src[n]) ++n;
    return CString(std::u16string(src, n).c_str());
}

// Optional texts in the record may be null; they become empty strings here, so the statics never
// depend on the record's pointers afterwards.
CString PointerText(const char16_t* psz) { return psz ? CString(psz) : CString(); }

// Each live command's layer controller holds its own pointer to the 3D scene. Whenever the engine
// changes, the new pointer, or null, has to be given to all of them, or they would go on using a
// released scene. Null entries in the list are skipped.
void AttachSceneToLiveCommands(CLumora3DCommon* p3DCommon)
{
    for (CCptDrawCommand* pCommand : CCptDrawCommand::s_List)
        if (pCommand) pCommand->GetLayerCtrl()->Set3DCommon(p3DCommon);
}

} // namespace

// Fills the start-up record from the settings objects, all four of which must be given. It does
// not set the item names, the logo fields, nRenderMaxChannel, nObjectHideLock or nSaveBandLimit.
// InitializeGlobal reads those as well, so the caller must give them values or start from a zeroed
// record.
void CCptDrawCommand::SetupGlobal(INITIALIZE_INFO& info, const char16_t* pszAppName, const char16_t* pszTempName,
                                  CCptSystemEnv2* pSystemEnv, CCptSystemIni* pSystemIni, CCptDrawEnv* pDrawEnv,
                                  CCptDrawIni* pDrawIni, int nDefaultFormat)
{
    CopyText(info.szTempName, pszTempName);
    // The cache folder is deliberately left empty here, which makes InitializeGlobal derive it
    // from the temporary name.
    CopyText(info.szCashFolder, nullptr);
    CopyText(info.szAppName, pszAppName);
    info.nFileCashMode = pDrawIni->GetImageLinkMode();
    info.nScrollDiv = pDrawIni->GetSaveScrollDiv();
    info.nScrollHMax = pDrawIni->GetSaveScrollHMax();
    info.nScrollVMax = pDrawIni->GetSaveScrollVMax();
    info.nAnimeStartWaitMode = pSystemIni->GetAnimeStartWaitMode();
    info.nAnimeStartWaitMode2 = pSystemIni->GetAnimeStartWaitMode2();
    info.nSlideInitMode = pDrawIni->GetInitialSlideMode();
    info.nSlideInitDir = pDrawIni->GetInitialSlideDir();
    info.nSlideInitSpeed = pDrawIni->GetInitialSlideSpeed();
    info.nEffectDefaultSpeed = pDrawEnv->GetSetCptDrawEffectSpeed();
    info.nEffectInType = pDrawEnv->GetSetCptDrawInputEffIn();
    info.nEffectInSpeed = pDrawEnv->GetSetCptDrawInputEffInSpd();
    info.nEffectOutType = pDrawEnv->GetSetCptDrawInputEffOut();
    info.nEffectOutSpeed = pDrawEnv->GetSetCptDrawInputEffOutSpd();
    info.nDefaultFormat = nDefaultFormat;
    info.nOpenSelectReset = pDrawEnv->GetSetCptDrawOpenSelect();
    info.nAnimeCommonMultiple = pDrawIni->GetCheckAnimeCommonMultiple();
    info.nOpenStyleReset = pDrawEnv->GetSetCptDrawOpenDefault();
    info.nBackCopy = pDrawIni->GetEnableBackTga();
    info.nNtscFlag = pDrawEnv->GetSetCptDrawNtscFlag();
    info.nNtscWhiteLevel = pDrawEnv->GetSetCptDrawNtscRgb100();
    info.nNtscBlackLevel = pDrawEnv->GetSetCptDrawNtscRgb0();
    info.nNtscUpperLevel = pDrawEnv->GetSetCptDrawNtscUplevel();
    info.nNtscLowerLevel = pDrawEnv->GetSetCptDrawNtscLolevel();
    info.nFilterFlicker = pDrawIni->GetSDImageFillterLevel();
    info.nFilterKey0 = pSystemIni->GetKey0Clear();
    info.nSaveTiff = pSystemIni->GetTiffUseMode();
    info.nLayerNew3D = pDrawIni->GetLayerNewDocument3D();
    info.n3DStandbyFrame = pDrawIni->Get3DStandbyFrame();
    // The record keeps plain pointers to these three folder texts, so the texts must stay valid
    // until InitializeGlobal has copied them into its own strings.
    info.pszPreRenderMovieFolder = pDrawIni->GetSavePreRenderMovieFolder();
    info.pszPreRenderContImageServerFolder = pDrawIni->GetSavePreRenderContImageServerFolder();
    info.pszPreRenderContImageLocalFolder = pDrawIni->GetSavePreRenderContImageLocalFolder();
    info.nLoopTakeCount = pSystemIni->GetActionTakeSkip();
    info.bEnable3DSupport = pDrawIni->GetSupportEnable3D() ? 1 : 0;
    info.bEnableMovieSupport = pDrawIni->GetSupportEnableMovie() ? 1 : 0;
    info.bEnableXR7700Support = pDrawIni->GetSupportEnableXR7700() ? 1 : 0;
    info.bEnableLegacySupport = pDrawIni->GetSupportEnableLegacy() ? 1 : 0;
    info.nSelectArea = pDrawIni->GetAppendSelectArea();
    info.nKeyMovePointDir = pDrawIni->GetKeyMovePointDir();
    // The setting is held in thousandths: 250 becomes 0.25.
    info.fDef3DBlurBlend = static_cast<float>(pDrawIni->Get3DDefaultBlurBlend() / 1000.0);
    info.nFontSizeNegative = pDrawIni->GetCreateFontSizeHeight();
    info.bEnterSelAll = pDrawIni->GetEnterSelText();
    info.nLineFeedType = pDrawIni->GetTextLineFeedType();
    info.bSwapHomeKey = pDrawIni->GetSwapHomeKey();
    info.nTextCompComp = pDrawIni->GetTextCompositeCompare();
    info.nTextHJustified = pDrawIni->GetTextHorzJustifiedMode();
    info.nPictureEdgeOption = pDrawIni->GetPictureEdgeOption();
    info.nPixLoadAspect = pDrawIni->GetPictureLoadAspectFlag();
    info.nPixEps = pSystemEnv->GetEpsInfomation();
    info.bAnti256 = pDrawIni->GetFigureAnti256();
    info.bGroupInitOpen = pDrawIni->GetGroupInitOpen();
    info.nGroupCountLimit = pDrawIni->GetGroupCountLimit();
    CopyText(info.szFontListFile, pDrawIni->GetFontListFile());
    CopyText(info.szAutoPropFontListFile, pDrawIni->GetFontAutoPropListFile());
    info.nFontSortMode = pDrawIni->GetFontSortMode();
}

// Takes the record, which must not be null, and spreads it over the engine's statics and the
// drawing classes. Folders and cache come first, then the settings, the fonts, the message target
// and last the 3D engine, because later steps use what earlier ones set.
void CCptDrawCommand::InitializeGlobal(INITIALIZE_INFO* pInfo)
{
    const INITIALIZE_INFO& info = *pInfo;
    const CString strTempName = FieldText(info.szTempName);
    const CString strCashFolder = FieldText(info.szCashFolder);

    CString strRoaming = kw::RoamingAppDataFolder();
    // Without a roaming folder the temporary folder is placed under the root of drive C, so the
    // path is still absolute.
    if (strRoaming.IsEmpty()) strRoaming = u"C:";
    // A temporary name "Abc" gives "OVRIN\Abc" under the roaming folder; an empty name gives
    // "OVRIN\CptDraw".
    s_TempFolder.Format(u"%s\\OVRIN\\%s", strRoaming.GetString(),
                        strTempName.IsEmpty() ? u"CptDraw" : strTempName.GetString());

    CVyrFiles::SetRetry(3, 300);
    // The first caption a program draws then finds its frames' memory
    // mapped (raster/KWFrameMemory.h); HD is the canvas most programs draw.
    KwPrimeFrameMemory(1920, 1080);

    CCashCollection* pCash = CDrawInfo::GetCashCollection();
    // An explicit cache folder wins, then a default one made from the temporary name, then the
    // default for "CptBoard". The folder and the file mode are both set before LoadCashList, so
    // the list is loaded with them in force.
    if (!strCashFolder.IsEmpty())
        pCash->SetCashFolder(strCashFolder);
    else if (!strTempName.IsEmpty())
        pCash->SetDefCashFolder(strTempName);
    else
        pCash->SetDefCashFolder(u"CptBoard");
    pCash->SetFileCashMode(static_cast<int64_t>(info.nFileCashMode));
    pCash->LoadCashList();

    // An empty name is not passed on, so CLayer keeps the name it already has.
    if (!strTempName.IsEmpty()) CLayer::SetTempName(strTempName.GetString());
    s_AppName = FieldText(info.szAppName);

    s_ScrollDiv = info.nScrollDiv;
    s_ScrollHMax = info.nScrollHMax;
    s_ScrollVMax = info.nScrollVMax;
    s_AnimeStartWaitMode = info.nAnimeStartWaitMode;
    s_AnimeStartWaitMode2 = info.nAnimeStartWaitMode2;
    s_SlideInitMode = info.nSlideInitMode;
    s_SlideInitDir = info.nSlideInitDir;
    s_SlideInitSpeed = info.nSlideInitSpeed;
    s_EffectDefaultSpeed = info.nEffectDefaultSpeed;
    s_EffectInType = info.nEffectInType;
    s_EffectInSpeed = info.nEffectInSpeed;
    s_EffectOutType = info.nEffectOutType;
    s_EffectOutSpeed = info.nEffectOutSpeed;
    s_DefaultFormat = info.nDefaultFormat;
    s_OpenSelectReset = info.nOpenSelectReset;
    s_AnimeCommonMultiple = info.nAnimeCommonMultiple;
    s_OpenStyleReset = info.nOpenStyleReset;
    s_BackCopy = info.nBackCopy;
    s_NtscFlag = info.nNtscFlag;
    s_NtscWhiteLevel = info.nNtscWhiteLevel;
    s_NtscBlackLevel = info.nNtscBlackLevel;
    s_NtscUpperLevel = info.nNtscUpperLevel;
    s_NtscLowerLevel = info.nNtscLowerLevel;
    s_FilterFlicker = info.nFilterFlicker;
    s_FilterKey0 = info.nFilterKey0;
    s_SaveTiff = info.nSaveTiff;
    s_SaveBandLimit = info.nSaveBandLimit;
    s_LayerNew3D = info.nLayerNew3D;
    s_3DStandbyFrame = info.n3DStandbyFrame;
    s_LoopTakeCount = info.nLoopTakeCount;
    s_TextCompComp = info.nTextCompComp;
    s_TextHJustified = info.nTextHJustified;
    s_PreRenderMovieFolder = PointerText(info.pszPreRenderMovieFolder);
    s_PreRenderContImageServerFolder = PointerText(info.pszPreRenderContImageServerFolder);
    s_PreRenderContImageLocalFolder = PointerText(info.pszPreRenderContImageLocalFolder);
    s_IsEnable3DSupport = info.bEnable3DSupport;
    s_IsEnableMovieSupport = info.bEnableMovieSupport;
    s_IsEnableXR7700Support = info.bEnableXR7700Support;
    s_IsEnableLegacySupport = info.bEnableLegacySupport;
    // The order here must match the order of pszItemName in the record, since names are paired by
    // index. The assertion below checks only the number of entries, so two swapped lines would
    // still build and give items each other's names.
    CString* const names[] = {
        &s_itemName_Text,       &s_itemName_Picture,     &s_itemName_Rect,      &s_itemName_Ellipse,
        &s_itemName_RegPolygon, &s_itemName_Line,        &s_itemName_Polygon,   &s_itemName_Polyline,
        &s_itemName_BezierCurve, &s_itemName_SplineCurve, &s_itemName_Group,    &s_itemName_SlideIn,
        &s_itemName_SlideOut,   &s_itemName_Anime,       &s_itemName_3DObj,     &s_itemName_ContImage,
        &s_itemName_Video,      &s_itemName_Timer,       &s_itemName_Logo,
    };
    static_assert(std::size(names) == std::size(INITIALIZE_INFO{}.pszItemName));
    for (size_t i = 0; i < std::size(names); ++i) *names[i] = PointerText(info.pszItemName[i]);

    s_renderMaxChannel = info.nRenderMaxChannel;
    // Init3D receives the channel count as it stands in the record; Create3DEngine limits it to 1
    // to 4 for the renderer.
    CQvsFile::Init3D(s_renderMaxChannel);

    // The second wait mode is kept twice, in s_AnimeStartWaitMode2 and in CLayer, so a change at
    // run time has to reach both.
    CLayer::SetStartWaitMode2(info.nAnimeStartWaitMode2);
    CCptDrawObject::SetSelectArea(info.nSelectArea);
    CCptDrawObject::SetKeyMovePointDir(info.nKeyMovePointDir);
    s_ObjectHideLock = info.nObjectHideLock;
    CDrawInfo::SetDef3DBlurBlend(info.fDef3DBlurBlend);
    s_FontSizeNegative = info.nFontSizeNegative;
    CCptDrawText::SetEnterSelAll(info.bEnterSelAll);
    CCptDrawText::SetLineFeedType(info.nLineFeedType);
    CCptDrawText::SetSwapHomeKey(info.bSwapHomeKey);
    CCptDrawPicture::SetDefaultEdgeOption(info.nPictureEdgeOption);
    s_PixLoadAspect = info.nPixLoadAspect;
    s_PixEps = info.nPixEps;
    CDrawGraph2::SetAnti256Enable(info.bAnti256);
    CCptDrawGroup::SetInitOpen(info.bGroupInitOpen);
    s_GroupCountLimit = info.nGroupCountLimit;
    CCptDrawLogo::SetIsIncludeEdge(info.bLogoIncludeEdge != 0);
    CCptDrawLogo::SetOriginalWidth(info.nLogoWidth);
    CCptDrawLogo::SetOriginalHeight(info.nLogoHeight);
    CCptDrawLogo::SetSampleDir(PointerText(info.pszLogoSampleDir));
    // A nonzero value switches the support on. Zero makes no call, so starting again with zero
    // does not switch it off.
    if (info.nPixEps != 0) KwSetPagePictureSupport(1);

    // The fonts in the module's folder are registered before s_fonts.Load lists the installed
    // families, so that they can appear in the list.
    CResourceFont::GetInstance().RegisterFonts(KwGetModuleFolder());

    // The installed families, the font list, the automatic proportional
    // list and the canvas fonts, in that order.
    s_fonts.Load(FieldText(info.szFontListFile).GetString(), FieldText(info.szAutoPropFontListFile).GetString(),
                 info.nFontSortMode);

    // A message target of this thread stands in for the hidden window; no
    // class is registered for it.
    if (!s_h3DWnd)
        s_h3DWnd = KwCreateMessageTarget(kRenderClassName, kRenderWindowName,
                                         [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });

    // This must follow the message target and the channel count, as Create3DEngine uses both. A
    // renderer that is already there, including one handed in through Set3DEngine, is kept.
    if (!s_p3DRender) Create3DEngine();
    ResetDummyInputVideo();

    static constexpr BYTE kClickModeStart[] = {2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1};
    // The bytes are copied over the structure as a whole, so they depend on its exact layout. A
    // change in its size stops the build here; a reordering of its members would not.
    static_assert(sizeof kClickModeStart == sizeof(tagCLICK_MODE));
    std::memcpy(&s_clickMode, kClickModeStart, sizeof s_clickMode);
}

// The renderer goes before the window, because its preview channels were given that window. Both
// pointers end up null, so a later InitializeGlobal creates them afresh.
void CCptDrawCommand::FinalizeGloabal()
{
    Delete3DEngine();
    if (s_h3DWnd) {
        DestroyWindow(s_h3DWnd);
        s_h3DWnd = nullptr;
    }
    CDrawInfo::GetCashCollection()->ClearCash();
}

void CCptDrawCommand::Create3DEngine()
{
    CptDrawJournal(u"Create3DEngine()");
    // Any earlier engine is dropped first, so even a failed creation leaves no old renderer
    // behind.
    Delete3DEngine();

    RenderCreateInfo param{};
    param.hMainWnd = s_h3DWnd;
    // This is 16 divided by 9.
    param.aspect = 1.7777778f;
    param.loadThreadCount = 4;
    // 536870912 is 512 x 1024 x 1024.
    param.texLoadBufferSize = 536870912;
    CLumora3DRender* pRender = CreateLumora3DRender(&param);
    // The first attempt works if the render library is already loaded. Only when it yields nothing
    // is the library loaded, and the creation is tried once more with the same parameters.
    if (!pRender) {
        // The render library, looked for only in the program's own folder.
        KwLoadLumora3DRenderLibrary(kw::ProgramFolder());
        pRender = CreateLumora3DRender(&param);
    }
    if (!pRender) {
        // The engine runs without a 3D engine: 2D commands are unchanged.
        AddEngineLog(1, 0, u"CCptDrawCommand", u"Create3DEngine(): no 3D renderer; 3D captions are not drawn");
        CptDrawJournal(u"Create3DEngine() = End");
        // s_p3DRender is still null from Delete3DEngine, so the next InitializeGlobal tries again.
        return;
    }
    s_p3DRender = pRender;
    s_p3DRender->Init();

    // At least one channel is made and at most four: 0 becomes 1, and 6 becomes 4.
    const int nChannels = std::clamp(s_renderMaxChannel, 1, 4);
    for (int c = 0; c < nChannels; ++c) {
        s_p3DRender->MakeTargetChannel(c);
        s_p3DRender->SetPreviewWindow(s_h3DWnd, c, c);
        // The calls that follow take no channel number and act on the current one, so the channel
        // has to be selected before them. Each channel ends up paused and without a scene.
        s_p3DRender->ChangeCurrentTargetChannel(c);
        s_p3DRender->SetMode_RequestStep(TRUE);
        s_p3DRender->SetMode_RequestDraw(TRUE);
        s_p3DRender->Pause3DMotion(-1);
        s_p3DRender->Pause();
        s_p3DRender->Remove3DScene(FALSE);
        s_p3DRender->AdjustLongrollSpeed(1.0f);
    }
    // The loop leaves the last channel selected; channel 0 is made current again before anyone
    // uses the renderer.
    s_p3DRender->ChangeCurrentTargetChannel(0);
    s_p3DCommon = s_p3DRender->Get3DCommon();
    // The value 1 marks the renderer as created here, which is what allows Delete3DEngine to
    // release it.
    s_3DEngineFlag = 1;
    // Commands made before the engine existed get the scene now.
    AttachSceneToLiveCommands(s_p3DCommon);
    CptDrawJournal(u"Create3DEngine() = End");
}

// Releases the renderer only if Create3DEngine made it; one supplied through Set3DEngine is merely
// forgotten and remains the caller's. Without an engine it just resets the statics again, so it
// can be called repeatedly.
void CCptDrawCommand::Delete3DEngine()
{
    CptDrawJournal(u"Delete3DEngine()");
    if (s_p3DRender && s_3DEngineFlag == 1) ReleaseLumora3DRender(s_p3DRender);
    s_p3DRender = nullptr;
    s_p3DCommon = nullptr;
    s_3DEngineFlag = 0;
    AttachSceneToLiveCommands(nullptr);
    CptDrawJournal(u"Delete3DEngine() = End");
}

// Takes over a renderer and scene owned by the caller, who must keep them alive until they are
// replaced or removed. The renderer is used as it comes: neither Init nor the channel set-up is
// run on it. The current engine made by Create3DEngine must not be passed in, because it is
// released before the new pointers are stored.
void CCptDrawCommand::Set3DEngine(CLumora3DRender* pRender, CLumora3DCommon* p3DCommon)
{
    Delete3DEngine();
    s_p3DRender = pRender;
    s_p3DCommon = p3DCommon;
    s_3DEngineFlag = 0;
    AttachSceneToLiveCommands(s_p3DCommon);
}

void CCptDrawCommand::ResetDummyInputVideo()
{
    s_fbDummy.DeleteFrameBuffer();
    const BYTE* pData = nullptr;
    size_t cbData = 0;
    if (!KwFindEngineResource(IDR_PNG_DUMMY_INPUT_VIDEO, &pData, &cbData)) return;
    int nWidth = 0, nHeight = 0, nBits = 0;
    std::vector<BYTE> pixels;
    if (!KwDecodePngMemory(pData, cbData, nWidth, nHeight, nBits, pixels)) return;
    // CreateFrameBuffer answers 0 on success, so any other value ends the loading.
    if (s_fbDummy.CreateFrameBuffer(nWidth, nHeight, 1) != 0) return;
    if (nBits != 32 && nBits != 24) return;
    DWORD* pDst = s_fbDummy.GetBufferDWord();
    // The width is widened before the multiplication, so the product is not computed in int.
    const size_t nPixels = static_cast<size_t>(nWidth) * nHeight;
    for (size_t i = 0; i < nPixels; ++i) {
        // Pixels are read in steps of four bytes at both depths; at 24 bits the fourth byte is not
        // used and the pixel becomes fully opaque.
        const BYTE* p = &pixels[i * 4];
        const DWORD a = nBits == 32 ? p[3] : 255;
        // Packs alpha into the top byte and byte 0 into the lowest. The bytes 10, 20, 30 with
        // alpha 255 give 0xFF1E140A.
        pDst[i] = (a << 24) | (DWORD(p[2]) << 16) | (DWORD(p[1]) << 8) | p[0];
    }
}

void CCptDrawCommand::SetDummyInputVideo(CKWFrameBuffer* pFb)
{
    s_fbDummy.DeleteFrameBuffer();
    if (!pFb || pFb->IsBuffer()) return;
    if (s_fbDummy.CreateFrameBuffer(static_cast<LONG>(pFb->GetWidth()), static_cast<LONG>(pFb->GetHeight()), 0) != 0)
        return;
    // The byte count comes from the source frame, so the copy relies on the new frame having been
    // created with the same width and height just above.
    std::memcpy(s_fbDummy.GetBufferByte(), pFb->GetBufferByte(), static_cast<size_t>(pFb->GetSize()));
}
