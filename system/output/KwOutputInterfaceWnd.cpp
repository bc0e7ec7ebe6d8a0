/*
 * Puts pictures and captions on a 3D renderer that draws into a window or, in file mode, is
 * stepped and captured frame by frame into a file. An output may open on the software renderer and
 * move once to the render library, which rebuilds its background and on-air picture there. Scenes
 * are built under the render lock, with the timer lock taken inside it. File output can run a
 * counting pass first, which advances the scene and the frame counter without drawing, and then a
 * writing pass over the same steps.
 */
#include "system/output/KwOutputInterfaceWnd.h"

#include <cstring>
#include <mutex>
#include <utility>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/MessageTarget.h"
#include "platform/Process.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/base/Render3DLibraryFolder.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrLog.h"
#include "system/output/NextPictureMessage.h"
#include "system/output/soft/KwSoftScene.h"
#include "system/playout/KwVideoLayerWnd.h"

namespace {

constexpr int64_t kErrCannotConnect = 9;
constexpr int64_t kErrCannotRender = 18;
constexpr int64_t kErrNotMatroxAvi = 19;
constexpr int64_t kFileInitError = 0x100001;
constexpr int64_t kFileSaveFail = 0x100002;
constexpr int64_t kFileTotalOver = 0x100003;
constexpr int64_t kInternalError = 0xFFFFFF;
// Two of the writer's error numbers, turned into the results above: Open maps 2 to kFileInitError,
// while writing and closing map 4 to kFileSaveFail.
constexpr int kWriterErrorOpen = 2;
constexpr int kWriterErrorWrite = 4;

// Handles and pointers print as the low 32 bits of their value.
unsigned Low32(const void* p) { return unsigned(reinterpret_cast<uintptr_t>(p)); }

// Rounds as the frame geometry is computed: +0.5, truncated.
int RoundHalfUp(double d) { return int(d + 0.5); }

// Keeps the buffer, pixels included, when the size already fits; nClear matters only when a new
// one is made. A caller cannot count on a cleared buffer at each call.
void Ensure(CKWFrameBuffer& fb, int nWidth, int nHeight, int nClear)
{
    if (int(fb.GetWidth()) == nWidth && int(fb.GetHeight()) == nHeight && fb.GetBufferDWord()) return;
    fb.DeleteFrameBuffer();
    fb.CreateFrameBuffer(nWidth, nHeight, nClear);
}

// Frees a posted picture by the WPARAM that carries it; PutNext hands this to KwPostMessageOwned
// together with the message.
void FreeNextPicture(WPARAM wParam, LPARAM) { delete reinterpret_cast<CKWFrameBuffer*>(wParam); }

// The layer caption's 3D layers load while it is prepared: on the
// renderer they need.
class CKwVideoLayerWndOnItsRenderer final : public CKwVideoLayerWnd {
public:
    explicit CKwVideoLayerWndOnItsRenderer(CKwOutputInterfaceWnd& output) : m_output(output) {}
    int PrepareLayers() override
    {
        // The base method is named in full: a plain PrepareLayers() would call this override again
        // without end. The output is held by reference and must outlive this object.
        return m_output.BuildOnTheRendererItNeeds([this] { return CKwVideoLayerWnd::PrepareLayers(); });
    }

private:
    CKwOutputInterfaceWnd& m_output;
};

RenderCreateInfo OutputRenderInfo(HWND hWnd1, HWND hWnd2, HWND hWnd4, int nAntiAliasing)
{
    RenderCreateInfo info;
    // Fields not named below stay zero, the background colour among them.
    std::memset(&info, 0, sizeof(info));
    info.hMainWnd = hWnd2;
    info.aspect = 16.f / 9.f;
    info.hCaptureWnd = hWnd1;
    info.antiAliasing = nAntiAliasing;
    info.vramLimiter = 30 * 1920 * 1080 * 4;
    info.hRenderCtrlWnd = hWnd1;
    info.loadThreadCount = 4;
    info.texLoadBufferSize = 512 * 1024 * 1024;
    info.hLevelMonitorWnd = hWnd4;
    info.hLevelSourceWnd = hWnd2;
    return info;
}

} // namespace

// Windows gives the same number for the same text to every caller in the session, so sender and
// preview window agree without a shared constant.
UINT KwNextPictureMessage() { return RegisterWindowMessage(u"KwNextPicture"); }

CKwOutputInterfaceWnd::CKwOutputInterfaceWnd(int& nLogLevel, int& nLogFlush)
    : CKwOutputInterface(nLogLevel, nLogFlush)
{
    m_OutputTimer.SetCallbackFunc(this, &OnTimerCounterClock, &OnTimerThreadStart, &OnTimerThreadEnd,
                                  &OnTimerInEffect, &OnTimerOutEffect, &OnTimerDraw, &OnTimerRefresh,
                                  &OnTimerPrepared, &OnTimerRemoved);
}

// The renderer left behind by MoveToLibrary is kept apart from the current one and so is released
// here. The exchange empties the pointer first, so it cannot be released twice.
CKwOutputInterfaceWnd::~CKwOutputInterfaceWnd()
{
    FreeTimerDisplays();
    ReleaseLumora3DRender(std::exchange(m_pLeftRenderer, nullptr));
}

CVyrAudioCtrl* CKwOutputInterfaceWnd::GetAudioCtrl() { return &m_AudioCtrl; }

void CKwOutputInterfaceWnd::SetFileOutputMode(int bOn)
{
    m_bFileOutputMode = bOn ? 1 : 0;
    RecomputeCountingPass();
}

void CKwOutputInterfaceWnd::SetOutputFileActive(int bActive)
{
    m_bOutputFileActive = bActive ? 1 : 0;
    RecomputeCountingPass();
}

void CKwOutputInterfaceWnd::SetOutputFileExtended(int n, int64_t nValue)
{
    if (n >= 0 && n < int(m_nExtended.size())) m_nExtended[size_t(n)] = nValue;
}

void CKwOutputInterfaceWnd::SetAudioFile(int n, const char16_t* pszPath)
{
    if (n >= 0 && n < int(m_strAudioFile.size())) m_strAudioFile[size_t(n)] = pszPath ? pszPath : u"";
}

int64_t CKwOutputInterfaceWnd::Open(uint32_t dwFormat, uint32_t dwMulti, HWND hWnd1, HWND hWnd2, HWND hWnd3,
                                    HWND hWnd4)
{
    m_nAntiAliasing = AntiAliasingOf(dwFormat);
    RenderCreateInfo info = OutputRenderInfo(hWnd1, hWnd2, hWnd4, m_nAntiAliasing);

    // Apart from the handles and the anti-aliasing these lines are fixed text, not read from info:
    // a value changed in OutputRenderInfo has to be changed here as well.
    AddLogTrace(u" CreateLumora3DRender(&render_info)");
    AddLogTraceFormat(u"  render_info.hMainWnd=0x%08X", Low32(hWnd2));
    AddLogTraceFormat(u"  render_info.hCaptureWnd=0x%08X", Low32(hWnd1));
    AddLogTrace(u"  render_info.aspect=16.f/9.f");
    AddLogTrace(u"  render_info.bg=0.0, 0.0, 0.0, 0.0");
    AddLogTrace(u"  render_info.vramLimiter=30 * 1920 * 1080 * 4");
    AddLogTrace(u"  render_info.texLoadBufferSize= 512 * 1024 * 1024");
    AddLogTraceFormat(u"  render_info.antiAliasing=%d", m_nAntiAliasing);

    // The output's captions are not known yet: on a software rasteriser an
    // HD output starts on the software renderer, and the first caption
    // that needs the library moves it there (BuildOnTheRendererItNeeds).
    // At other sizes the software path scales the HD-sized scene
    // otherwise than GL: those outputs keep the library.
    const uint32_t nSize = dwFormat & 0xF;
    const int nWork = nSize == 1 || nSize == 2 ? KwRendererWork2D : KwRendererWorkAny;
    CLumora3DRender* pRender = KwCreateOutputRenderer(&info, kw::ProgramFolder(), nWork);
    AddLogTrace(u" CLumora3DRender::Init(TRUE)");
    const int nInit = pRender ? pRender->Init() : 0;
    AddLogTrace(u" CLumora3DRender::Init(TRUE) = END");
    // Checked before the base is opened, so a renderer that cannot start is released here and
    // never becomes m_p3DRender.
    if (!nInit) {
        ReleaseLumora3DRender(pRender);
        return kErrCannotConnect;
    }
    ReleaseLumora3DRender(std::exchange(m_pLeftRenderer, nullptr));
    m_bMayMoveToLibrary = KwIsSoftOutputRenderer(pRender);
    m_hLevelMonitor = hWnd4;
    m_nBackgroundMode = 0;
    m_fbBackground.DeleteFrameBuffer();

    OpenBase(dwFormat, dwMulti, hWnd1, hWnd2, hWnd3, pRender, new CKwVideoLayerWndOnItsRenderer(*this));

    StartRenderer();
    InstantPut(0, nullptr);
    // StartRenderer leaves drawing on request. A window output then draws by itself, while file
    // output keeps asking for each frame.
    if (!m_bFileOutputMode) {
        Lock3DRender();
        SetMode_RequestDraw(0);
        Unlock3DRender();
    }

    // The scene's pixel values are given at HD size: 4K and 8K scale them down.
    if (const uint32_t nSize = dwFormat & 0xF; m_p3DCommon && (nSize == 7 || nSize == 8)) {
        Lock3DRender();
        m_p3DCommon->SetReduceMode(nSize == 7 ? 1 : 2);
        Unlock3DRender();
    }

    if ((dwFormat & 0xF00) == 0x200) {
        AddLogTrace(u" Matrox_Initialize()");
        if (!Matrox_Initialize()) {
            AddLogError(u" Matrox_Initialize() Error !");
            return kErrNotMatroxAvi;
        }
    }
    TakeMovieHostUse();
    return 0;
}

// Also called by MoveToLibrary with the render lock already held, so the lock must allow nesting.
// It leaves both request modes at 1, and callers that want other modes set them afterwards.
void CKwOutputInterfaceWnd::StartRenderer()
{
    Lock3DRender();
    m_p3DRender->ConnectChannel(0, 0, 0);
    m_p3DRender->SetPreviewWindow(m_hWnd2, 0, 0);
    m_p3DRender->SetRenderValue1(0);
    m_p3DRender->SetFrameInterval(2);
    m_p3DRender->SetRenderValue3(128);
    for (int i = 0, n = m_nLines * m_nLayersPerLine; i < n; ++i) {
        OutputDebugStringA("SetAudioCtrl\n");
        AddLogTrace(u" CLumora3DRender::SetAudioCtrl()");
        m_p3DRender->SetAudioCtrl(&m_AudioCtrl);
        AddLogTrace(u" CLumora3DCommon::SetAudioCtrl()");
        if (m_p3DCommon) m_p3DCommon->SetAudioCtrl(&m_AudioCtrl);
    }
    SetMode_RequestStep(1);
    SetMode_RequestDraw(1);
    Play3DMotion(-1);
    Play();
    Unlock3DRender();
}

// Asks the software scene whether a caption needed something only the library can do. Once the
// output has moved, or may not move, the answer is false without taking the lock.
bool CKwOutputInterfaceWnd::TakeNeedsLibrary()
{
    if (!m_bMayMoveToLibrary || !m_p3DRender) return false;
    Lock3DRender();
    auto* pSoft = dynamic_cast<CKwSoftScene*>(m_p3DCommon);
    const bool bNeeds = pSoft && pSoft->TakeNeedsLibrary();
    Unlock3DRender();
    return bNeeds;
}

bool CKwOutputInterfaceWnd::HandsSceneFilesOn() const
{
    return m_bMayMoveToLibrary && m_p3DRender && dynamic_cast<CKwSoftScene*>(m_p3DCommon) != nullptr;
}

bool CKwOutputInterfaceWnd::MoveToLibrary()
{
    if (!m_bMayMoveToLibrary) return false;
    // Tried once: a setting or a machine that keeps the software renderer
    // answers the same every time.
    m_bMayMoveToLibrary = false;
    RenderCreateInfo info = OutputRenderInfo(m_hWnd1, m_hWnd2, m_hLevelMonitor, m_nAntiAliasing);
    CLumora3DRender* pLibrary = KwCreateOutputRenderer(&info, kw::ProgramFolder(), KwRendererWork3D);
    // The library is created and started before the running renderer is touched, so a failure
    // leaves the output as it was. Getting a software renderer back counts as failure too.
    if (!pLibrary || KwIsSoftOutputRenderer(pLibrary) || !pLibrary->Init()) {
        ReleaseLumora3DRender(pLibrary);
        AddLogError(u" a caption needs the render library, which cannot be had: the software renderer stays");
        return false;
    }
    CVyrLog::AddGlobalLog(0, 0, u"CKwOIf", u"a caption needs the render library: the window output moves to it",
                          m_nLogFlush);
    // Remembered because StartRenderer sets both modes to 1; they are put back at the end, after
    // the picture has been rebuilt.
    const int bRequestStep = m_bRequestStep, bRequestDraw = m_bRequestDraw;
    Lock3DRender();
    // What the software renderer holds is built again on the library; it
    // no longer draws into the window, whose view may still show (and
    // fetch) its last frame until the output closes.
    Pause3DMotion(-1);
    Pause();
    m_p3DRender->Remove3DScene(0);
    if (auto* pSoft = dynamic_cast<CKwSoftScene*>(m_p3DCommon)) {
        pSoft->Remove3DScene();
        // The current scene is already empty, so swapping each stored scene in and emptying it
        // leaves empty ones behind in the slots.
        for (int n = 0; n < CKwSoftScene::kStoredScenes; ++n) {
            pSoft->SwapCurrentScene(n);
            pSoft->Remove3DScene();
        }
    }
    m_p3DRender->SetPreviewWindow(nullptr, 0, 0);
    m_p3DRender->SetMode_RequestStep(1);
    m_p3DRender->SetMode_RequestDraw(1);
    // Kept, not released, because the window may still fetch its last frame. Open, Close or the
    // destructor releases it.
    m_pLeftRenderer = m_p3DRender;
    m_p3DRender = pLibrary;
    m_p3DCommon = pLibrary->Get3DCommon();
    m_p3DRender->ChangeCurrentTargetChannel(m_nChannel);
    StartRenderer();
    if (const uint32_t nSize = m_dwOutputFormat & 0xF; m_p3DCommon && (nSize == 7 || nSize == 8))
        m_p3DCommon->SetReduceMode(nSize == 7 ? 1 : 2);
    Unlock3DRender();
    // m_bMayMoveToLibrary is already false, so SetBackground does not store these values again and
    // leaves m_fbBackground alone until it is dropped below.
    if (m_nBackgroundMode != 0)
        SetBackground(m_nBackgroundMode, m_dwBackgroundColor, m_fbBackground.IsBuffer() ? nullptr : &m_fbBackground);
    m_fbBackground.DeleteFrameBuffer();
    // The objects of the picture on air were the software renderer's.
    m_bAnime = 0;
    m_nMovieObject = 0;
    m_nAnimeObjects.fill(0);
    // PutOnAir sees its own m_fbOutputImage and skips the copy onto itself; the scene is built
    // anew from the picture last put on air.
    InstantPut(0, &m_fbOutputImage);
    Lock3DRender();
    SetMode_RequestStep(bRequestStep);
    SetMode_RequestDraw(bRequestDraw);
    Unlock3DRender();
    return true;
}

int64_t CKwOutputInterfaceWnd::OpenMultiChannelSub(uint32_t, uint32_t, CKwOutputInterface*) { return kInternalError; }

void CKwOutputInterfaceWnd::Close()
{
    // The timers stop first, since their callbacks work on this object and its renderer; the base
    // then closes, and the renderer left behind goes after it.
    m_pCaptionTimers->Stop();
    m_OutputTimer.ClearAll();
    if (m_p3DRender) {
        Lock3DRender();
        Pause3DMotion(-1);
        Unlock3DRender();
    }
    Matrox_Terminate();
    CKwOutputInterface::Close();
    ReleaseLumora3DRender(std::exchange(m_pLeftRenderer, nullptr));
    m_bMayMoveToLibrary = false;
}

int CKwOutputInterfaceWnd::MakeTimerObjectsLocked(int bAttach)
{
    // Code that also needs the render lock must take that one first, as PutOnAir does; the
    // opposite order could leave two threads waiting for each other.
    std::lock_guard lock(m_csTimerDisp);
    return MakeTimerObjects(bAttach);
}

int CKwOutputInterfaceWnd::InstantPut(int nLine, CKWFrameBuffer* pImage)
{
    return nLine == 1 ? PutNext(pImage) : PutOnAir(pImage);
}

int CKwOutputInterfaceWnd::PutNextImage(CKWFrameBuffer* pImage, CKWFrameBuffer*) { return PutNext(pImage); }

int CKwOutputInterfaceWnd::PutNext(CKWFrameBuffer* pImage)
{
    // Made at the size of the on-air picture on first use and kept. A null picture clears it, and
    // the preview is told of that too.
    if (!m_fbNextImage.GetBufferDWord())
        m_fbNextImage.CreateFrameBuffer(LONG(m_fbOAImage.GetWidth()), LONG(m_fbOAImage.GetHeight()), 1);
    if (pImage)
        m_fbNextImage.FbCopy(pImage, 0, 0, LONG(pImage->GetWidth()), LONG(pImage->GetHeight()), 0, 0, 0);
    else
        m_fbNextImage.Clear();
    // The preview window repaints on its own thread, from a copy: the next
    // picture changes again while it paints.
    if (m_hNextPv) {
        auto* pCopy = new CKWFrameBuffer(m_fbNextImage);
        // Once posted, the copy belongs to the message and its receiver; if posting fails it is
        // still ours and is deleted here.
        if (!KwPostMessageOwned(m_hNextPv, KwNextPictureMessage(), WPARAM(pCopy), 0, &FreeNextPicture)) delete pCopy;
    }
    return 1;
}

int CKwOutputInterfaceWnd::PutOnAir(CKWFrameBuffer* pImage)
{
    if (!m_p3DRender) return 0;
    Lock3DRender();
    if (!pImage) pImage = &m_fbOAImage;
    // Brings slot 19 in to build the new scene there; the second swap below puts the finished
    // scene in place. The two calls must stay paired, with no return between them.
    SwapCurrentSceneRender(19);
    Remove3DSceneCommon();
    MakeNewScene();
    // The counting pass shows nothing, so the copy is saved. The second test keeps the buffer from
    // being copied onto itself when MoveToLibrary puts the same picture back.
    if (!m_bCountingPass && pImage != &m_fbOutputImage)
        m_fbOutputImage.FbCopy(pImage, 0, 0, LONG(pImage->GetWidth()), LONG(pImage->GetHeight()), 0, 0, 0);
    SetPlainImage(&m_fbOutputImage, m_bCountingPass, 0);
    {
        std::lock_guard lock(m_csTimerDisp);
        MakeTimerObjects(1);
        RebuildCurrentScene();
    }
    if (!m_bFileOutputMode)
        for (int i = 0; i < 3; ++i) DoRequestDraw();
    SwapCurrentSceneRender(19);
    Unlock3DRender();
    return 1;
}

int CKwOutputInterfaceWnd::SetBackground(int nMode, uint32_t dwColor, CKWFrameBuffer* pImage)
{
    if (!m_p3DRender) return 0;
    // Kept while the output may move: the library is given it too.
    if (m_bMayMoveToLibrary) {
        m_nBackgroundMode = nMode;
        m_dwBackgroundColor = dwColor;
        // Handed its own stored picture, this must not delete it before use. The copy is taken
        // only for mode 3 and when IsBuffer() is false; MoveToLibrary applies the same test before
        // handing it on.
        if (pImage != &m_fbBackground) {
            m_fbBackground.DeleteFrameBuffer();
            if (nMode == 3 && pImage && !pImage->IsBuffer()) m_fbBackground = *pImage;
        }
    }
    switch (nMode) {
    case 1:
        ChangeBGColor(0, 0, 0, 0);
        break;
    case 2:
        // The colour is packed as alpha, red, green, blue from the top byte down, while the call
        // takes alpha last. 0x80FF0000 gives red 1.0, green and blue 0 and alpha 128 / 255, about
        // 0.5.
        ChangeBGColor(float((dwColor >> 16) & 0xFF) / 255.f, float((dwColor >> 8) & 0xFF) / 255.f,
                      float(dwColor & 0xFF) / 255.f, float((dwColor >> 24) & 0xFF) / 255.f);
        DoRequestDraw();
        Sleep(33);
        SetBGSwitch(0);
        break;
    case 3:
        SetBGSwitch(1);
        if (pImage)
            SetBGTexture(pImage->GetBufferDWord(), int(pImage->GetWidth()), int(pImage->GetHeight()), 32);
        ChangeBGColor(0, 0, 0, 0);
        break;
    default:
        ChangeBGColor(0, 0, 0, 0);
        SetBGSwitch(0);
        break;
    }
    DoRequestDraw();
    return 1;
}

int CKwOutputInterfaceWnd::PauseOutput()
{
    if (!m_p3DRender) return 0;
    Lock3DRender();
    // With steps on request the scene stands still until one is asked for; ResumeOutput lets it
    // run by itself again.
    SetMode_RequestStep(1);
    Unlock3DRender();
    return 1;
}

int CKwOutputInterfaceWnd::ResumeOutput()
{
    if (!m_p3DRender) return 0;
    Lock3DRender();
    SetMode_RequestStep(0);
    Unlock3DRender();
    return 1;
}

int CKwOutputInterfaceWnd::WaitFrames(int nFrames)
{
    if (nFrames > 0) Sleep(DWORD(nFrames) * 33);
    return 1;
}

int CKwOutputInterfaceWnd::SetEffectAudio(int bOn, int nVolume)
{
    const int nChannel = GetRenderChannel();
    if (bOn) {
        // The volume is set before the channel is enabled, so no sound starts at the old level;
        // switching off clears the sounds before disabling the channel.
        m_AudioCtrl.SetVolume(nChannel, int16_t(nVolume));
        m_AudioCtrl.SetEnable(nChannel, 1);
    } else {
        m_AudioCtrl.ClearAll(nChannel);
        m_AudioCtrl.SetEnable(nChannel, 0);
    }
    return 1;
}

int CKwOutputInterfaceWnd::ClearEffectAudio(int bKeep)
{
    if (!bKeep) m_AudioCtrl.ClearAll(GetRenderChannel());
    return 1;
}

int CKwOutputInterfaceWnd::OAClear(DATA_LAYER_INFO*, int bFlag)
{
    if (!m_p3DRender) return 0;
    Lock3DRender();
    if (GetTempSceneHandle(14)) {
        RemoveMesh3DScene();
        // The stored scene is brought in, emptied and swapped back, so the scene that was current
        // is current again. Without a scene in slot 14 there is nothing to swap.
        SwapCurrentScene(14);
        Remove3DSceneCommon();
        SwapCurrentScene(14);
    }
    // These name objects of the scene just removed and must not be used afterwards.
    m_nMovieObject = 0;
    m_nAnimeObjects.fill(0);
    if (bFlag) {
        RemoveMesh3DScene();
        Remove3DSceneCommon();
    }
    LogLibraryErrors();
    Unlock3DRender();
    return 1;
}

int CKwOutputInterfaceWnd::OutClear(DATA_LAYER_INFO*)
{
    if (!m_p3DRender) return 0;
    Lock3DRender();
    if (GetTempSceneHandle(15)) {
        RemoveMesh3DScene();
        SwapCurrentScene(15);
        Remove3DSceneCommon();
        SwapCurrentScene(15);
    }
    Unlock3DRender();
    return 1;
}

// Swaps slot 18 in and leaves it current for the caller to change; EndSceneUpdate swaps it back
// and makes the mesh. The calls must come in pairs. Both return 0 with or without a renderer, so
// the result tells nothing.
int CKwOutputInterfaceWnd::BeginSceneUpdate()
{
    if (!m_p3DRender) return 0;
    Lock3DRender();
    SwapCurrentScene(18);
    Unlock3DRender();
    return 0;
}

int CKwOutputInterfaceWnd::EndSceneUpdate()
{
    if (!m_p3DRender) return 0;
    Lock3DRender();
    SwapCurrentScene(18);
    MakeMesh3DScene();
    Unlock3DRender();
    return 0;
}

int64_t CKwOutputInterfaceWnd::WaitNextFrame(int bFlag)
{
    if (m_bFileOutputMode) return WaitNextFileFrame(bFlag);

    // Waiting happens on a thread that may own windows, so its messages are handed out first;
    // otherwise they would stand still during playout.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) break;
        AddLogTraceFormat(u"msg=%d wParam=%d lParam=%d", int(msg.message), int(msg.wParam), int(msg.lParam));
        DispatchMessage(&msg);
    }
    // The wait for the renderer holds the render lock, for up to 200 ms by its second argument.
    // When timers are on show, or drawing is on request, a short sleep without the lock is used
    // instead.
    if (m_p3DRender && m_bPlaying == 1 && !m_bRequestDraw && !m_bMultiChannel && !m_OutputTimer.IsTimerDisp()) {
        Lock3DRender();
        m_p3DRender->WaitRendering(2, 200);
        Unlock3DRender();
    } else {
        Sleep(10);
    }
    return 0;
}

void CKwOutputInterfaceWnd::FirstStep(bool bAdvanceOnly)
{
    // The skip is used up by one call: the first step after it was set is left out, and later ones
    // are made as usual.
    if (m_bStepSkip) {
        m_bStepSkip = 0;
        return;
    }
    if (bAdvanceOnly)
        AdvanceScene(m_nStepsPerFrame);
    else
        DoRequestStep(m_nStepsPerFrame);
}

int64_t CKwOutputInterfaceWnd::WaitNextFileFrame(int bFlag)
{
    int64_t nCounter = m_pFrameCounter ? *m_pFrameCounter : 0;
    // Tested before anything moves, so a call past the end changes neither the timers nor the
    // scene. A total of 0 means no limit.
    if (m_nTotalFrames != 0 && nCounter >= m_nTotalFrames) return kFileTotalOver;
    m_pCaptionTimers->Frame();

    m_nFrameToggle = m_nFrameToggle ? 0 : 1;
    // Two buffers take turns, so the frame just given to the writer is not the one drawn into
    // next.
    CKWFrameBuffer* pTarget = m_nFrameToggle ? &m_fbCapture1 : &m_fbCapture2;
    int nWidth = m_nFileWidth, nHeight = m_nFileHeight;
    const int bBackFlag = (m_nFileOption & 0xF0) == 0 ? 1 : 0;
    const int64_t nRate = m_nFileOption & 0xF00;
    const bool b60p = nRate == 0x100;
    const bool b30i = nRate == 0x200 || nRate == 0x400;
    int64_t nResult = 0;

    if (m_bOutputFileActive && m_p3DRender) {
        const int64_t nDrawStart = KwStageNow();
        CKWFrameBuffer* pCapture = pTarget;
        bool bLetterbox = false;
        if ((m_nFileOption & 0x1000) && m_nOutputWidth > 0 && m_nOutputHeight > 0) {
            // Fits the output's shape into the file's frame. For 1920x1080 into 720x480 the width
            // would be 853, too wide, so it becomes 720 with a height of 405; the picture is
            // placed 37 rows down. A shape that already fits is captured straight into the target.
            nWidth = RoundHalfUp(double(m_nFileHeight) * m_nOutputWidth / m_nOutputHeight);
            if (nWidth > m_nFileWidth) {
                nWidth = m_nFileWidth;
                nHeight = RoundHalfUp(double(m_nFileWidth) * m_nOutputHeight / m_nOutputWidth);
            }
            if (nWidth != m_nFileWidth || nHeight != m_nFileHeight) {
                // The bars come from the clear made when this buffer is created. Later frames
                // overwrite only the picture area, so the bars stay.
                Ensure(*pTarget, m_nFileWidth, m_nFileHeight, 1);
                pCapture = &m_fbLetterbox;
                bLetterbox = true;
            }
        }
        if (nWidth <= 0 || nHeight <= 0) return kInternalError;
        Ensure(*pCapture, nWidth, nHeight, 0);
        // The field that gives the even rows is drawn straight into the
        // frame; only the other field's rows are copied in.
        const bool bTopFirst = nRate == 0x200;
        if (b30i) Ensure(m_fbOddField, nWidth, nHeight, 0);
        // Without motion both fields would show the same picture, so one capture is enough. With
        // motion a 0x100 file takes one step per frame and the other progressive files two,
        // keeping the playing speed equal.
        if (!b30i || !bFlag) {
            if (bFlag) {
                if (b60p) {
                    DoRequestStep(m_nStepsPerFrame);
                } else {
                    FirstStep(false);
                    DoRequestStep(m_nStepsPerFrame);
                }
            }
            Lock3DRender();
            const int nOk = DoCapture(pCapture->GetBufferDWord(), nWidth, nHeight, -1, bBackFlag, bBackFlag);
            Unlock3DRender();
            if (!nOk) return kErrCannotRender;
        } else {
            // With rate 0x200 the first step is drawn into the frame and gives rows 0, 2, 4 and so
            // on, and the second gives the odd rows. With 0x400 the buffers change places, so the
            // odd rows are the earlier ones.
            DWORD* const pFirst = bTopFirst ? pCapture->GetBufferDWord() : m_fbOddField.GetBufferDWord();
            DWORD* const pSecond = bTopFirst ? m_fbOddField.GetBufferDWord() : pCapture->GetBufferDWord();
            Lock3DRender();
            FirstStep(false);
            int nOk = DoCapture(pFirst, nWidth, nHeight, -1, bBackFlag, bBackFlag);
            if (nOk) {
                DoRequestStep(m_nStepsPerFrame);
                nOk = DoCapture(pSecond, nWidth, nHeight, -1, bBackFlag, bBackFlag);
            }
            Unlock3DRender();
            if (!nOk) return kErrCannotRender;
            for (int y = 1; y < nHeight; y += 2)
                std::memcpy(pCapture->GetBufferDWord() + size_t(y) * size_t(nWidth),
                            m_fbOddField.GetBufferDWord() + size_t(y) * size_t(nWidth), size_t(nWidth) * 4);
        }
        if (bLetterbox)
            pTarget->FbCopy(pCapture, 0, 0, nWidth, nHeight, (m_nFileWidth - nWidth) / 2,
                            (m_nFileHeight - nHeight) / 2, 0);
        KW_FILE_OUTPUT_TIMES& times = KwFileOutputTimes();
        const int64_t nHandOver = KwStageNow();
        const int nError = m_SaveImage.Write(nCounter, pTarget);
        times.nDrawNs += nHandOver - nDrawStart;
        times.nHandOverNs += KwStageNow() - nHandOver;
        ++times.nFrames;
        // A write error is reported, but the frame still counts and the counter moves on. A failed
        // capture returns above and leaves the counter where it was.
        if (nError != 0) {
            AddLogErrorFormat(u"CKwOutputSaveImage::Write(%d,0x%08X) Error %s", int(nCounter), Low32(pTarget),
                              CKwOutputSaveImage::GetErrorText(nError));
            nResult = nError == kWriterErrorWrite ? kFileSaveFail : kInternalError;
        }
    } else if (!m_bOutputFileActive && bFlag && m_p3DRender) {
        Lock3DRender();
        if (b60p) {
            AdvanceScene(m_nStepsPerFrame);
        } else {
            FirstStep(true);
            AdvanceScene(m_nStepsPerFrame);
        }
        Unlock3DRender();
    }
    if (m_pFrameCounter) ++*m_pFrameCounter;
    return nResult;
}

int64_t CKwOutputInterfaceWnd::OpenOutputFile()
{
    if (!m_bFileOutputMode) return 0;
    // Checked at the counting pass too: a kind that cannot write the
    // settings is reported, with its path and the rule, before the caption
    // is played through for nothing. The folder is checked once writing
    // starts: a caller may make it between the passes, and a count that
    // writes nothing needs none.
    CString strRule;
    const int nCheck =
        m_bOutputFileActive
            ? CKwOutputSaveImage::CheckTarget(m_strOutputFile.c_str(), m_nFileOption, m_nFileWidth, m_nFileHeight,
                                              strRule)
            : CKwOutputSaveImage::CheckKind(m_strOutputFile.c_str(), m_nFileOption, m_nFileWidth, m_nFileHeight,
                                            strRule);
    if (nCheck != 0) {
        AddLogErrorFormat(u"CKwOutputSaveImage::CheckTarget(%s) Error %s: %s", m_strOutputFile.c_str(),
                          CKwOutputSaveImage::GetErrorText(nCheck), strRule.GetString());
        return kFileSaveFail;
    }
    if (!m_bOutputFileActive) return 0;
    if (!m_SaveImage.Init()) {
        AddLogError(u"CKwOutputSaveImage::Init() Error");
        return kFileSaveFail;
    }
    // The lead-in frames are added to the audio delay, so the sound shifts along with the picture.
    const int nError =
        m_SaveImage.Open(m_strOutputFile.c_str(), m_nTotalFrames, m_nStartNumber, m_nFileOption, m_nFileWidth,
                         m_nFileHeight, m_nTimeCode[0], m_nTimeCode[1], m_nTimeCode[2], m_nTimeCode[3],
                         m_strAudioFile[0].c_str(), m_strAudioFile[1].c_str(), m_strAudioFile[2].c_str(),
                         m_strAudioFile[3].c_str(), m_nAudioDelay + m_nLeadInFrames, m_nExtended.data(),
                         m_nStepsPerFrame, m_nWriterOption);
    if (nError == 0) return 0;
    AddLogErrorFormat(u"CKwOutputSaveImage::Open(%s,%d,%d,%d,%d,%d,%02d:%02d:%02d.%02d) Error %s",
                      m_strOutputFile.c_str(), int(m_nTotalFrames), int(m_nStartNumber), int(m_nFileOption),
                      m_nFileWidth, m_nFileHeight, int(m_nTimeCode[0]), int(m_nTimeCode[1]), int(m_nTimeCode[2]),
                      int(m_nTimeCode[3]), CKwOutputSaveImage::GetErrorText(nError));
    return nError == kWriterErrorOpen ? kFileInitError : kFileSaveFail;
}

int64_t CKwOutputInterfaceWnd::CloseOutputFile()
{
    if (!m_bFileOutputMode || !m_bOutputFileActive) return 0;
    const int nError = m_SaveImage.Close();
    // The times are totals for the whole process, not for this file alone, and are logged before
    // the error check so that a failed close leaves them too. Nanoseconds divided by 1000000 give
    // milliseconds.
    const KW_FILE_OUTPUT_TIMES& t = KwFileOutputTimes();
    AddLogTraceFormat(u"CloseOutputFile() process totals: frames=%lld draw=%lldms handover=%lldms write=%lldms close=%lldms",
                      static_cast<long long>(t.nFrames.load()), static_cast<long long>(t.nDrawNs / 1000000),
                      static_cast<long long>(t.nHandOverNs / 1000000), static_cast<long long>(t.nWriteNs / 1000000),
                      static_cast<long long>(t.nCloseNs / 1000000));
    if (nError == 0) return 0;
    AddLogErrorFormat(u"CKwOutputSaveImage::Close() Error %s", CKwOutputSaveImage::GetErrorText(nError));
    return nError == kWriterErrorWrite ? kFileSaveFail : kInternalError;
}

int CKwOutputInterfaceDvi::InstantPut(int nLine, CKWFrameBuffer* pImage)
{
    return nLine == 0 ? PutOnAir(pImage) : PutNext(pImage);
}
