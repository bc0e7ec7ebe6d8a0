#pragma once
// CVyr3DRender: the render library's renderer. Four channels, each with
// its own scene object (made by Init), flags and textures; nearly every
// operation acts on the current target channel. Operations talk to the
// render and worker threads through the channel flags, the three locks
// and the events.
//
// Lock order when two are taken: the scene lock, then the render lock.
// The window lock guards the preview-window table, the channel flags set
// by MakeTargetChannel to ConnectChannel and the current target channel.
//
// A request-and-wait operation (a background task, a capture) waits for
// the worker without a time-out. Before Init, once the threads stopped,
// or on the worker thread itself nobody would answer: such a call answers
// 0 at once and writes one line to the debug log.

#include <algorithm>
#include <functional>
#include <atomic>
#include <cstdint>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Event.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DRender/Lumora3DRender.h"
#include "scene3d/Lumora3DRender/ShdOutput.h"
#include "scene3d/Lumora3DRender/TrackingData.h"
#include "scene3d/Lumora3DRender2/kit/EffectPluginBinding.h"
#include "scene3d/Lumora3DRender2/kit/StopWatchEntity.h"
#include "scene3d/Lumora3DRender2/kit/WaveformMonitor.h"

class CVyr3DScene;
class CR2FrameBuffer;
class CMPlayerEngene_Entity;
struct DrawContext;

// GL on Linux: every context and window surface is KwPlatformGL's (EGL on
// Mesa, compatibility profile, one process share group). The share-list
// calls of the Windows start-ups therefore have nothing left to do, the
// hidden "DummyClass" window that loaded the multisample entry points is
// not needed, and swap intervals are only recorded. A render window is
// the surface of its handle at the size KwPlatformGL knows for it.


// The HLG constants and the inverse curve the SHD output scales by:
// x^2 / 3 up to 0.5, else (e^((x - C) / A) + B) / 12 with e = 2.71828,
// in single precision.
struct HLG_CONSTANTS {
    float r = 0.5f;
    float a = 0.17883277f;
    float b = 0.28466892f;
    float c = 0.55991073f;
};
float HlgInverse(float x, const HLG_CONSTANTS& k);
// The signal level of a gain: sqrt(3g) below 1/12, else A ln(12g - B) + C.
float HlgLevel(float g, const HLG_CONSTANTS& k);

// The real-time step count of one channel step: e, the pass's elapsed
// milliseconds, becomes exactly 16 when within 2 of it (and stays so for
// the pass's later channels); the frames are (remainder + e) / 16 and the
// rest carries over, through every channel and pass.
int RealTimeStepCount(int& nRemainder, int& nElapsed);
// A transition's progress: 1 - remaining / total; a total of 0 or less
// draws at 1.
float TransitionProgress(int nRemaining, int nTotal);
// The capture's colour conversion on the CPU, on BGRA bytes read back:
// the bytes the colour-mode program writes (0 as read; 1 un-premultiplied,
// capped; 2 then scaled into 16-235; alpha 0 stays untouched by 1 and is
// scaled by 2).
void CaptureConvertOnCpu(uint8_t* pBGRA, size_t nPixels, int nColourMode);
// The rows of a picture read back bottom row first, laid into pTop top
// row first and converted as CaptureConvertOnCpu does.
void CaptureRowsTopFirst(const uint8_t* pBottomFirst, uint8_t* pTop, int nWidth, int nHeight, int nColourMode);

// What the output instance operations settle before Init; the render
// thread builds the GL side of the output from it.
struct MIO2_OUTPUT_SETTINGS {
    int nOutputFlags = 0;               // bit 0 MAIN, bit 1 NEXT
    int bStarted = 0;                   // PlayMIO2
    int nPlayOutput = 0;
};
struct SHD_OUTPUT_SETTINGS {
    CTR57Simple* pLink = nullptr;       // the caller's; null: no frames leave
    int bHd = 0;                        // 1920 x 1080 instead of 3840 x 2160
    int nWidth = 3840, nHeight = 2160;
    int nFormat = 0;                    // 0 RGB, 1 YCbCr 4:4:4 10-bit, 2 v210, 3 PA16
    int bHlg = 0;
    float fGain = 1.0f;                 // HLG inverse of the signal level
    HLG_CONSTANTS k;
    int bBt2020 = 0;
    int bRepeat = 0;
    int nShowFps = 0;
    int aUnread[5] = {};                // the five-integer form's values
};

class CVyr3DRender : public CLumora3DRender {
public:
    static constexpr int kChannels = 4;
    static constexpr int kWindows = 4;
    static constexpr int kTexts = 16;
    static constexpr DWORD kWaitTimeout = 258;
    // The renderer's own background task besides codes 1-4: the texture
    // capacity probe.
    static constexpr int kTaskProbeCapacity = 5;

    explicit CVyr3DRender(const RenderCreateInfo* pInfo);
    ~CVyr3DRender() override;
    CVyr3DRender(const CVyr3DRender&) = delete;
    CVyr3DRender& operator=(const CVyr3DRender&) = delete;

    // ---- set-up, outputs and channels ----
    int SetMioInitCommand(const char* pszCommand) override;
    void SetMioInitCommand(const char16_t* pszCommand) override;
    int Init() override;
    int InstanceMIO2Render(int nOutputFlags) override;
    void DestroyMIO2Render() override;
    void SetCKwMio(CKwVac* pFront) override;
    CKwVac* GetCKwMio() override;
    int InstanceSHDRender(CTR57Simple* pLink, int bHlg, float fLevel, int nFormat) override;
    int InstanceSHDRender() override;
    int InstanceSHDRender(int a, int b, int c, int d, int e) override;
    void DestroySHDRender() override;
    int InstanceBlueFishRender() override;
    void DestroyBlueFishRender() override;
    int LoadRenderIni(int nHoldFrames) override;
    void PlayMIO2(int nOutput) override;
    int MakeTargetChannel(int nChannel) override;
    int SetChannelOutput(int nChannel, int bOn) override;
    int SetChannelVisible(int nChannel, int bVisible) override;
    int ChangeCurrentTargetChannel(int nChannel) override;
    int SetPreviewWindow(HWND hWnd, int nChannel, int nLayer) override;
    int ConnectChannel(int nBus, int nChannel, int nDepth) override;
    CErrorRecoder* GetErrorRecoder() override;
    CStopWatch* GetStopWatch(int nChannel) override;
    int InstanceHDRender(CTR57Simple* pLink, int bHlg, float fLevel, int nFormat) override;
    void SetSHDRepeatFrame(int bOn) override;
    void SetSHDHlg(int bHlg, float fLevel, int bBt2020) override;
    void SetSHDHlgConstants(float a, float b, float c) override;
    void SetSHDHlgR(float r) override;

    // ---- play state, requests and waits ----
    int Play() override;
    int Pause() override;
    int WaitRendering(int nCount, int nMilliseconds) override;
    void SetMode_RequestDraw(int bOn) override;
    void SetMode_RequestStep(int bOn) override;
    int CheckMode_RequestDraw(int nChannel) override;
    int CheckMode_RequestStep(int nChannel) override;
    int DoRequestDraw(int nCount, int nMilliseconds) override;
    int DoRequestStep(int nSteps, int nMilliseconds) override;
    void StartSceneRendering() override;
    void StopSceneRendering() override;
    void SetFixedSpeed(int bOn) override;
    void AdjustLongrollSpeed(float fStep) override;

    // ---- picture settings ----
    void SetSceneChangeFrame(int nFrames) override;
    void SetSceneChangePlugin(int nEffect) override;
    void SetSceneChangeEffect_Type(int nVariant) override;
    void StartSceneChange() override;
    void ResetSceneChange() override;
    int CheckEndSceneChange() override;
    void SetLevelMonitorEnable(int bOn) override;
    int SetLevelMonitorImage(void* pPixels, int nWidth, int nHeight) override;
    void SetLevelMonitorMode(int nMode) override;
    void SetLevelMonitorInterval(int nFrames) override;
    void SetLevelMonitorBright(int nBright) override;
    int ShowFPS(int nMode) override;
    void SetGuideMask(int nBits) override;
    void ChangeBGColor(float r, float g, float b, float a) override;
    void SetViewport(int x, int y, int nWidth, int nHeight) override;
    int SetString(int nIndex, const char16_t* pszText, float fSize, float x, float y, int bOn) override;
    int SetBGTexture(void* pPixels, int nWidth, int nHeight, int nBits) override;
    int SetOverlayTexture(void* pPixels, int nWidth, int nHeight, int nBits) override;
    void SetBGSwitch(int bOn) override;
    void SetOverlaySwitch(int bOn) override;
    void* GetChannelTexture(int nFlag) override;
    float SetSceneSettings(int a, float b, int c, float d) override;
    int SetLayerZOffset(int nLayer, float z) override;
    // The stereo names of the two operations above.
    float SetStereo(int nMode, float fValue, int nView, float fFourth) override;
    int SetLayerStereoFocalLength(int nLayer, float fLength) override;

    // ---- capture, memory and queries ----
    int DoCapture(void* pBuffer, int nWidth, int nHeight, int nGroup, int bSceneOnly, int nColourMode) override;
    int CheckGMemory(int nCount, int nWidth, int nHeight, int* pnAvailable) override;
    CLumora3DCommon* Get3DCommon() override;
    int GetSoundPath(int nTake, char16_t* pszDst, int nSize) override;
    int GetSoundDelay(int nTake) override;
    int IsExistSound(int nTake) override;
    int SetAudioCtrl(void* pAudio) override;
    int LoadImportModel(const char16_t* pszPath) override;
    int ReleaseImportModel(const char16_t* pszPath) override;
    void SetImportPoolMode(int nMode) override;
    void DeleteImportCache(const char16_t* pszPath) override;
    int GetImportTextureNum(const char16_t* pszPath) override;
    int GetImportTextureName(const char16_t* pszPath, int nIndex, char16_t* pszDst, int nSize) override;
    int ReleaseImportTextures(const char16_t* pszPath) override;
    int SetImportTextureByIndex(const char16_t* pszPath, int nIndex, const void* pPixels, int nWidth, int nHeight,
                                int nBits) override;
    int SetImportTextureByName(const char16_t* pszPath, const char16_t* pszName, const void* pPixels, int nWidth,
                               int nHeight, int nBits) override;
    int SetTexMemStreaming(int nOn) override;
    float GetMoviePlayTime(int nMovie) override;
    int GetMovieShownFrame(int nMovie) override;
    const std::vector<CString>* GetMoviePathList(int nMovie) override;
    int Reserved35() override;
    int Reserved36() override;
    int Reserved37() override;
    int Reserved38() override;
    void Reserved39() override;

    // ---- scenes and motions: the channel's displayed scene (stored scene
    // 0 of its scene object, drawn through the channel's root pointer);
    // loads and mesh work go through the worker's background tasks ----
    int Load3DScene(const char16_t* pszPath) override;
    int Load3DScene(CMemFile* pFile) override;
    int Load3DSceneOnly(const char16_t* pszPath) override;
    int Load3DSceneToStored(const char16_t* pszPath, int nScene) override;
    int Remove3DScene(int bRestore) override;
    int Play3DMotion(int nGroup) override;
    int Pause3DMotion(int nGroup) override;
    int Get3DMotionFrame() override;
    void StepMotionFrame(int nFrames) override;
    int GetSceneTakeNum() override;
    int Take3DMotion(int nGroup) override;
    int AdvanceMotionFrame() override;
    int JumpTake3DMotion(int nTake, int nGroup) override;
    int ReSet3DMotionAndTake() override;
    int CheckEnd3DSceneMotion(int nGroup) override;
    int CheckEnd3DMotion(int nGroup) override;
    int CheckStillEnd3DMotion(int nGroup) override;
    int CheckLastTake(int nGroup) override;
    int CheckInfTake(int nGroup, int nFlag) override;
    int MakeMesh3DScene() override;
    int RemoveMesh3DScene() override;
    int Switch3DScene(int bRemoveOld) override;
    int SwapCurrentScene(int nScene) override;
    int SetLayerGroupNo(int nLayer, int nGroup) override;
    int GetLayerGroupNo(int nLayer) override;
    int GetLayerCountInGroup(int nGroup) override;
    int GetLayerNoInGroup(int nGroup, int n) override;
    int GetLayerIDInGroup(int nGroup, int n) override;
    int JoinLayerGroupFromStored(int nGroup) override;
    int SetLayerFlagInGroup(int nGroup, int nValue) override;
    int FinishRepeatAnimTexture(int nId) override;
    int AttachStoredScene(int nScene, int a, int b, int c, int d) override;
    int DetachScene(int nGroup) override;
    int DetachAttachScene(int nScene, int a, int b, int c, int d) override;
    int DetachAttachScene2(int nScene, int a, int b, int c, int d, int e, int f) override;
    int SetCtrlTextureFrame(int nKey, int nFrame) override;
    int SetChannelTextureFrame(int nChannel, int nKey, int nFrame) override;

    // ---- what the threads and the tests read ----
    struct TRANSITION {
        int nTotalFrames = 0;
        int nEffect = 0;
        int nVariant = 0;
        int nRemaining = -1;            // -1: none
    };
    struct PICTURE {
        int bSwitch = 1;
        int nWidth = 0, nHeight = 0, nBits = 0;
        void* pPixels = nullptr;        // the caller's
        unsigned nTexture = 0;
    };
    struct CHANNEL {
        int bInUse = 0;
        int bOutput = 0;
        int nBus = 0;                   // board: 0 MAIN, 1 NEXT
        int nDepth = 0;
        CKwEvent evRendered {TRUE, FALSE};
        CKwEvent evStepsDone {TRUE, FALSE};
        int bRenderEnabled = 1;
        std::atomic<int> nTask {0};     // 1 make meshes, 2 release, 3 upload pictures, 4 memory check
        std::atomic<void*> pCapture {nullptr}; // the caller's buffer while a capture waits
        int bHidden = 0;
        // The board and SHD loops: the picture drawn live last pass is to
        // be cached into the channel texture.
        int bRefresh = 0;
        int nGuideBits = 0;
        int bRequestDraw = 0, bRequestStep = 0;
        std::atomic<int> bDrawRequested {0};
        std::atomic<int> nRequestedSteps {0};
        int bSceneRendering = 0;
        int nShowFps = 0;
        CLumora3DCommon* pCommon = nullptr;
        CVyr3DScene* pRoot = nullptr;
        unsigned nTexture = 0;
        void* pAudio = nullptr;
        std::unique_ptr<CStopWatchEntity> pWatch;
        PICTURE underlay, overlay;
        int nMemCount = 0, nMemWidth = 0, nMemHeight = 0;
        int nMemMade = -1, nMemAvailable = -1;
    };
    struct PREVIEW_WINDOW {
        int aLayer[4] = {-1, -1, -1, -1}; // channel index, -1 none
        HWND hWnd = nullptr;
        void* hDC = nullptr;            // made by the render thread
        void* hRC = nullptr;
    };
    struct CAPTURE_REQUEST {
        int nGroup = -1, bSceneOnly = 0, nColourMode = 0, nWidth = 1920, nHeight = 1080;
    };
    struct OVERLAY_TEXT {
        int bOn = 0;
        float x = 0.0f, y = 0.0f, fSize = 64.0f;
        std::u16string strText;
    };
    struct SCENE_SETTINGS {
        int a = 0;
        float b = 0.0f;
        int c = 2;
        float d = 0.5f;
    };

    const RenderCreateInfo& GetCreateInfo() const { return m_info; }
    int GetCurrentChannel() const { return m_nCurrent; }
    const CHANNEL& GetChannel(int n) const { return m_channels[n]; }
    const TRANSITION& GetTransition(int n) const { return m_transitions[n]; }
    const PREVIEW_WINDOW& GetPreviewWindow(int n) const { return m_windows[n]; }
    const OVERLAY_TEXT& GetOverlayText(int n) const { return m_texts[n]; }
    const CAPTURE_REQUEST& GetCaptureRequest() const { return m_capture; }
    const SCENE_SETTINGS& GetSceneSettings() const { return m_settings; }
    const SHD_OUTPUT_SETTINGS* GetShdOutput() const { return m_pShd.get(); }
    const MIO2_OUTPUT_SETTINGS* GetMio2Output() const { return m_pMio2.get(); }
    // The running SHD output of the render thread; null otherwise.
    CRender_SHD* GetShdRunning() const { return m_pShdOut.get(); }
    // The channels in the board and SHD loops' order: largest layer depth
    // first, equal depths as 3, 2, 1, 0.
    static void SortByDepth(const int* pDepths, int* pOrder);
    // The GL handles the render thread made; null without a window.
    HGLRC GetMainContext() const { return m_hMain; }
    HGLRC GetShareContext() const { return m_hShare; }
    // Whether the render and worker threads exist.
    bool HasThreads() const { return m_renderThread.joinable(); }
    // The samples of the offscreen picture, from the anti-aliasing value.
    int GetSamples() const { return m_nSamples; }

    // Small draws of the frame loops, on the thread whose context is
    // current. s is the scene units of one picture pixel.
    static float PixelScale();
    static void SetFrustum(float l, float r, float b, float t, float fAspect);
    static void DrawTextureFrameQuad(unsigned nTexture);
    static void DrawTextureFullScreen(unsigned nTexture);
    static void DrawEffectTransition(const EFFECT_PLUGIN_BINDING* pPlugin, unsigned nTexture, int nEffect,
                                     int nVariant, float fProgress);
    // Advances the channel's displayed scene nFrames under the render
    // lock with its rendering held off meanwhile.
    void StepScene(int nChannel, int nFrames);
    // Whether the channel's displayed scene is ready to draw.
    int WaitSceneReady(int nChannel);
    // Swaps the surface's picture to its presenter; paced calls alternate
    // a 17 ms sleep and a sleep until 33.332 ms since the last paced
    // stamp (the toggle is process-wide).
    void Present(int bPaced, KwGLSurface* pSurface);
    // The stamp the paced presents measure from, set to now.
    void RestartPacing();
    // The scene pass and the overlays (on the render thread, or a test's
    // thread with a context current). The view is left, bottom, right,
    // top.
    void DrawScene(int nChannel, const float* pView, float fAspect, int nGroup, DrawContext& context);
    void DrawUnderlayAndGuides(int nIndex, const float* pView);
    void DrawOverlayImage(int nIndex, const float* pView);
    void DrawTextsAndFps(int nIndex, const float* pView, float fAspect, int bCounting);
    static void DrawFps(int nIndex, int nMode);
    static void DrawStrokeText(const std::u16string& strText, float x, float y, float fSize);
    // The frame-rate text of channel index n; the counts back at 60.
    static std::u16string GetFpsText(int nIndex);
    static void ResetFpsForTest();
    // Where a capture is converted: in the colour-mode program, or on the
    // CPU from the picture read back (without the program, and on a
    // software rasteriser, whose shader pass would cost the same cores
    // more than the CPU's pass). Tests force either road.
    enum CaptureRoute { kCaptureRouteAuto, kCaptureRouteGpu, kCaptureRouteCpu };
    static void SetCaptureRouteForTest(CaptureRoute route);
    const char* GetMioCommand() const { return m_szMioCommand; }
    const EFFECT_PLUGIN_BINDING& GetEffectPlugin() const { return m_plugin; }
    int GetRenderWidth() const { return m_nRenderWidth; }
    int GetRenderHeight() const { return m_nRenderHeight; }
    // The texture capacity; the first question after a start has the
    // worker probe it (and waits), before Init or once stopped the value
    // as it stands.
    int GetTextureCapacity();
    // Whether the probe of this start has run.
    bool IsTextureCapacitySettled() const { return m_bCapacitySettled.load(); }
    float GetStepSize() const { return m_fStepSize; }
    int GetHoldFrames() const { return m_nHoldFrames; }
    // The receiver LoadRenderIni made; null before.
    TrackingReceiver* GetTrackingReceiver() const { return m_pTracking.load(); }
    // The tracking parameters into a scene draw context: channel 0 takes
    // the receiver's current record over into the block, every channel
    // then hands the block on (20 entries while it is valid, none else;
    // the header values as the AR projection). Nothing without a receiver.
    // Render thread.
    void ApplyTrackingData(int nChannel, DrawContext* pDestination);
    // The gain the level monitor divides by: never below 1.
    int LevelMonitorGain() const { return std::max(1, m_nLevelBright.load()); }
    CWaveformMonitor& GetLevelMonitor() { return m_levelMonitor; }

    // ---- movie slots: a player each, made while the render thread runs ----
    static constexpr int kMovieSlots = 200;
    static constexpr int kMovieRequests = 2000;
    struct MovieSlot {
        CMPlayerEngene_Entity* pPlayer = nullptr;
        // -1 free; the request's movie number (its low 8 bits), with
        // (channel + 1) x 4096 ORed in once the slot's scene was seen on a
        // channel whose output is on.
        int nNumber = -1;
        CVyr3DScene* pRoot = nullptr;   // not owned
        float fRate = 1.0f;             // player frames a scene step
        int nStartDelay = 0;            // scene steps before the player advances
        int nCounter = 0;               // steps still to wait
    };
    // Binds the scene's movie requests to free slots (one per movie id,
    // the first collected winning; none free: passed over) and frees the
    // slots of scenes no channel with output on displays. Worker, under
    // the scene lock.
    void BindSceneMovies(CVyr3DScene* pRoot);
    // Texture updates of the scene's slots, each under the movie lock; 1
    // when the scene has a bound slot. Render thread.
    int UpdateSceneMovieTextures(CVyr3DScene* pRoot);
    // One scene step of the scene's slots. Render thread.
    void AdvanceSceneMovies(CVyr3DScene* pRoot);
    // Shuts down and deletes every player; every slot free.
    void ReleaseMovieSlots();
    // The render thread's start-up and shut-down of the 200 players (a
    // context of the share group current).
    void InitMoviePlayers();
    void FinishMoviePlayers();
    // The scene's bound slots into free entries of the context's channel
    // table, in slot order: newest and previous texture, blend, movie
    // number; past 32 the rest are left out (one log line per scene).
    void FillMovieTable(CVyr3DScene* pRoot, DrawContext& context);
    const MovieSlot& GetMovieSlot(int i) const { return m_movies[i]; }
    // Tests: a channel's displayed root and output switch, without threads.
    void SetChannelSceneForTest(int n, CVyr3DScene* pRoot, int bOutput)
    {
        m_channels[n].pRoot = pRoot;
        m_channels[n].bOutput = bOutput;
    }
    // Tests: the lock the render thread holds while it updates a player.
    std::mutex& MovieLockForTest() { return m_csMovie; }
    // Tests: the lock of the preview loop's pass, taken as the callers
    // take it (let in before the loop's next pass), held until the last
    // copy goes.
    std::shared_ptr<void> HoldPassForTest() { return std::make_shared<CPassHold>(*this); }

    // The threads' side of the protocol: running once started, the
    // worker's id so that its own calls never wait for itself.
    void SetThreadsRunning(bool bRunning) { m_bThreadsRunning = bRunning; }
    void SetWorkerThreadId(std::thread::id id) { m_workerId = id; }
    // Whether a frame loop answers captures. None does while the loops
    // only wait for their stop, and a capture then answers 0 at once.
    void SetCapturesServed(bool bServed) { m_bCapturesServed = bServed; }
    // The event the threads wake on, and the two they set when a
    // background task or a capture is done.
    CKwEvent& RequestEvent() { return m_evRequest; }
    CKwEvent& TaskDoneEvent() { return m_evTaskDone; }
    CKwEvent& CaptureDoneEvent() { return m_evCaptureDone; }
    // The buffer of the channel's waiting capture, handed over once.
    void* TakeCapture(int nChannel) { return m_channels[nChannel].pCapture.exchange(nullptr); }

private:
    struct THREAD_RECORD {
        KwGLSurface* hDC = nullptr;
        int nWidth = 0, nHeight = 0;
        bool bRenderCtrl = false;
        MIO2_OUTPUT_SETTINGS* pBoard = nullptr;
    };
    void StopThreads();
    bool MakeMainContext(THREAD_RECORD& r);
    void ReleaseMainContext(THREAD_RECORD& r);
    int RenderThreadProc();
    int WorkerThreadProc();
    void thread_InitPreview(THREAD_RECORD& r);
    void thread_FinishPreview(THREAD_RECORD& r);
    void thread_InitSHD(THREAD_RECORD& r);
    void thread_FinishSHD(THREAD_RECORD& r);
    void thread_InitMIO2(THREAD_RECORD& r);
    void FinishMIO2(THREAD_RECORD& r);
    // The three frame loops; each only waits for requests until its stop
    // flag while its drawing is not there.
    int thread_LoopPreview(THREAD_RECORD& r);
    void PreviewChannel(THREAD_RECORD& r, int n, bool bDirect, bool bWaited, int& nElapsed, int64_t& nStamp);
    void ComposeWindows(THREAD_RECORD& r);
    // The monitored window's layers at 256 x 256 into the level monitor,
    // on the frames its interval takes.
    void FeedLevelMonitor(const PREVIEW_WINDOW& w);
    void ServeCapture(THREAD_RECORD& r, int n);
    void FinishCaptures();
    bool AllChannelsIdle();
    // The context of a scene pass; with a channel, its scene's movie table.
    void BuildDrawContext(DrawContext& context, int nWidth, int nHeight, int nChannel = -1);
    // The channel's displayed root, under the render lock.
    CVyr3DScene* DisplayedRoot(int nChannel);
    void CreateOffscreen();
    void ReleaseOffscreen();
    void AttachPreviewWindows();
    // The surfaces of the windows drawn into, as their views now are: a
    // view that changed its size has a new surface, and the old one no
    // longer reaches the screen. Once a pass, before anything is drawn.
    void FollowWindowSurfaces(THREAD_RECORD& r);
    // The channel picture of a composed pass; made when missing.
    unsigned ChannelTexture(int n);
    void RebuildCaptureBuffer(THREAD_RECORD& r);
    int CaptureChannel(int nChannel, int nGroup, void* pDestination);
    int thread_LoopSHD(THREAD_RECORD& r);
    void ShdPass(THREAD_RECORD& r, CRender_SHD& shd);
    int thread_LoopMIO2(THREAD_RECORD& r);
    void BoardPass(THREAD_RECORD& r);
    void BindBoardTarget();
    void WaitForStop();
    // The share context and the per-channel scene plug-in meshes.
    void MakeShareContext(KwGLSurface* pSurface);
    void MakeSceneMeshes(const char16_t* pszFunction);
    void ReleaseSceneMeshesOfPlugins(const char16_t* pszFunction);
    void MakePluginMesh(const char16_t* pszFunction);
    void ReleasePluginMesh(const char16_t* pszFunction);
    void ReleaseWorkerContext(bool bGL);
    void makeBGTex(int nChannel);
    void BuildSceneMeshes(KwGLSurface* hDC, int nChannel);
    void ReleaseSceneMeshes(int nChannel);
    void DestroySceneMeshes(int nChannel);
    // GL work of another thread run by the preview loop between two
    // passes, in the render thread's main context; false (nothing run)
    // while no loop with a context takes it.
    bool RunInMainContext(const std::function<void()>& fnWork);
    // The loop's side: runs what was handed over, if anything.
    void RunMainContextWork();
    void TakeMainContextWork(bool bTaken);
    void UploadPictures(CHANNEL& c);
    void CheckMemoryTask(CHANNEL& c);
    void ProbeTextureCapacity();
    // Runs the probe once per start, on the worker.
    void SettleTextureCapacity();
    // Publishes the working scene as the displayed one: R takes it, then
    // it moves to stored scene 0. Under the render lock.
    void Publish(CHANNEL& c);
    int LoadAndPublish(const std::function<int(CLumora3DCommon*)>& fnLoad);
    // A layer operation of the scene interface on the displayed scene,
    // under the scene and render locks; nWithout when none is displayed.
    int OnDisplayedScene(int nWithout, const std::function<int(CLumora3DCommon*)>& fnOperation);
    int DetachAttach(int nScene, int a, int b, int c, int d, int e, int f);

    // The current channel under the window lock.
    int Current();
    // Whether a request-and-wait operation may wait for the worker; when
    // not, one line names the operation and why.
    bool CanWaitForWorker(const char16_t* pszOperation);
    // Background task nTask on the current channel after a 16 ms pause,
    // then waits without a time-out for its end.
    int RequestTask(int nChannel, int nTask, bool bDelay);
    int StorePicture(PICTURE CHANNEL::*pPicture, const char16_t* pszOperation, void* pPixels, int nWidth,
                     int nHeight, int nBits);
    CLumora3DCommon* Scene();
    SHD_OUTPUT_SETTINGS& MakeShd(CTR57Simple* pLink, int bHd);
    void BindEffectPlugin();

    TRANSITION m_transitions[kChannels];
    int64_t m_nFrequency = 0, m_nLastSwap = 0;
    RenderCreateInfo m_info {};
    int m_nCurrent = 0;                 // guarded by m_csWindow
    CHANNEL m_channels[kChannels];
    // The render thread's: the composed passes' picture (a framebuffer
    // object on the main context in place of the offscreen pbuffer), the
    // capture buffer and texture, the capture program, and the second
    // capture context with the pbuffer it draws separate layers in.
    std::unique_ptr<CR2FrameBuffer> m_pOffscreen;
    int m_nOffscreenWidth = 1920, m_nOffscreenHeight = 1080;
    std::unique_ptr<CR2FrameBuffer> m_pCaptureBuffer;
    std::vector<uint8_t> m_captureRows;  // a capture read back, bottom row first
    int m_nCaptureBufferWidth = 0, m_nCaptureBufferHeight = 0;
    unsigned m_nCaptureTexture = 0;
    int m_nCaptureTextureWidth = 0, m_nCaptureTextureHeight = 0;
    unsigned m_nCvkProgram = 0;
    bool m_bCvkTried = false;
    bool m_bSoftwareGl = false;  // asked with the program
    KwGLSurface* m_pCaptureSurface = nullptr;
    HGLRC m_hCapture2 = nullptr;
    uint64_t m_nFrame = 0;
    std::unique_ptr<CR2FrameBuffer> m_pMonitorBuffer;
    unsigned m_nMonitorPicture = 0;
    int m_nRealTimeRemainder = 0;       // ms, through every channel and pass
    std::mutex m_csWindow;
    PREVIEW_WINDOW m_windows[kWindows];
    std::atomic<bool> m_bStopWorker {false};
    std::atomic<bool> m_bStopRender {false};
    std::mutex m_csRender, m_csScene;
    // Held by the preview loop over each pass's GL work, and by whoever
    // changes the displayed roots or releases a scene's GL objects: a
    // root the pass is drawing, or a program or texture its context still
    // has bound, never goes under the pass. Taken before m_csScene,
    // m_csRender and m_csWindow.
    std::mutex m_csPass;
    // Callers waiting for m_csPass; the loop lets them in before its next
    // pass (a mutex hands itself to whoever asks first, and the loop asks
    // again at once).
    std::atomic<int> m_nPassWaiters {0};
    std::condition_variable m_cvPass;
    // The work handed to the preview loop and whether a loop takes it,
    // guarded by m_csMainWork. The loop runs the work inside its pass:
    // whoever hands work over holds no m_csPass.
    std::mutex m_csMainWork;
    std::condition_variable m_cvMainWork;
    const std::function<void()>* m_pMainWork = nullptr;
    bool m_bMainWorkTaken = false;
    // m_csPass held outside the preview loop.
    class CPassHold {
    public:
        explicit CPassHold(CVyr3DRender& render);
        ~CPassHold();
        CPassHold(const CPassHold&) = delete;
        CPassHold& operator=(const CPassHold&) = delete;

    private:
        CVyr3DRender& m_render;
    };
    CKwEvent m_evTaskDone {TRUE, FALSE};
    CKwEvent m_evCaptureDone {TRUE, FALSE};
    CKwEvent m_evThreadReady {TRUE, FALSE};
    CKwEvent m_evRequest {TRUE, FALSE};
    // Wakes the worker for a posted task or its stop; between them an
    // idle worker looks at its channels only every 16 ms.
    CKwEvent m_evWorkerWake {FALSE, FALSE};
    int m_nRenderWidth = 1920, m_nRenderHeight = 1080;
    CAPTURE_REQUEST m_capture;
    int m_bRealTime = 0;
    std::atomic<int> m_nTextureCapacity {100};
    // Probed on the worker when first needed, not at start-up: the probe
    // fills up to 100 full-HD textures, and on a software rasteriser that
    // is ~800 MB of the process's own memory at every start.
    std::atomic<bool> m_bCapacitySettled {false};
    unsigned m_nCompositeProgram = 0;
    int m_aViewport[4] = {};
    OVERLAY_TEXT m_texts[kTexts];
    std::unique_ptr<MIO2_OUTPUT_SETTINGS> m_pMio2;
    char m_szMioCommand[260] = {};
    int m_nOutputFlags = 0;
    std::unique_ptr<SHD_OUTPUT_SETTINGS> m_pShd;
    std::unique_ptr<CRender_SHD> m_pShdOut;
    CWaveformMonitor m_levelMonitor;
    std::atomic<int> m_nLevelBright {0};
    SCENE_SETTINGS m_settings;
    float m_fStepSize = 1.0f;
    std::mutex m_csMovie;
    MovieSlot m_movies[kMovieSlots];
    // The scene the channel table last overflowed for, logged once.
    CVyr3DScene* m_pMovieOverflowLogged = nullptr;
    EFFECT_PLUGIN_BINDING m_plugin;
    std::atomic<int> m_nHoldFrames {0};
    // Made once by LoadRenderIni, which may run beside the render thread.
    std::unique_ptr<TrackingReceiver> m_pTrackingOwner;
    std::atomic<TrackingReceiver*> m_pTracking {nullptr};
    TRACKING_PARAMETERS m_tracking;     // the render thread's
    std::unique_ptr<CErrorRecoder> m_pRecoder;

    HGLRC m_hMain = nullptr, m_hShare = nullptr;
    // The render window's surface of this pass; the worker reads it.
    std::atomic<KwGLSurface*> m_pMainSurface {nullptr};
    int m_nSamples = 0;
    std::thread m_renderThread, m_workerThread;
    // One request-and-wait at a time, from its parameters to its results:
    // the task-done event is the renderer's, not the channel's.
    std::recursive_mutex m_csTask;

    bool m_bInit = false;
    std::atomic<bool> m_bThreadsRunning {false};
    std::atomic<std::thread::id> m_workerId {};
    std::atomic<bool> m_bCapturesServed {false};
};
