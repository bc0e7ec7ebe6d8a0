#pragma once
// CLumora3DRender2_Main: the renderer. Callers reach it through
// CLumora3DRender2, its own controls and threads through
// CRenderMain_Interface. It holds fixed pools of 16 scene controls, 4
// render controls and 12 output entries (a control's place is its index),
// and from InitOpenGL to DestroyOpenGL two threads: the render thread
// ("R2 render"), which draws every frame off screen, and the make thread
// ("R2 make"), which does the slow GL work on request.
//
// Locks, in the order they are taken: the render lock (held by the render
// loop for a whole frame, by SyncRenderLock callers between frames and by
// every pool operation), then the inner lock (the loop's second lock, for
// shorter changes that must not meet a frame). The make lock is taken only
// by Reqest_MakeMesh and by the make thread for a whole pass, before the
// inner lock; the render loop never takes it, so GL objects are made while
// frames are drawn. All three are semaphores of count 1, not re-entrant.

#include <atomic>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Event.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2.h"
#include "scene3d/Lumora3DRender2/RenderMain_Interface.h"
#include "scene3d/Lumora3DRender2/Semaphore_.h"
#include "scene3d/Lumora3DRender2/kit/MPlayerEngene.h"
#include "scene3d/Lumora3DRender2/kit/StopWatchEntity.h"

class CR2FrameBuffer;
class CVyr3DR2_OutputCtrl_Entry;
class CVyr3DR2_RenderCtrl_Entry;
class CVyr3DR2_SceneCtrl_Entry;
class Vyr3DR2_CaptureCtrl_Entry;
class Vyr3DR2_HWCtrl_Entry;
class Vyr3DR2_PreviewCtrl_Entry;
struct EFFECT_PLUGIN_BINDING;
struct KwGLContext;
struct KwGLSurface;

// The stop watches by index, as GetStopWatch hands them out.
enum {
    kR2WatchLoop, kR2WatchStep, kR2WatchScene, kR2WatchDoCapture, kR2WatchRender, kR2WatchOutputAll,
    kR2WatchAfter, kR2WatchBefor, kR2WatchMPlayer, kR2WatchPreview, kR2WatchHWOutput, kR2WatchMakeLoop,
    kR2WatchHWDraw, kR2WatchHWPutFrame, kR2WatchCount
};

// Tests: what the pools construct in place of the library's controls
// (an empty function: the library's own).
struct R2_ENTRY_MAKERS {
    std::function<CVyr3DR2_SceneCtrl_Entry*(CRenderMain_Interface*, int nIndex)> scene;
    std::function<CVyr3DR2_RenderCtrl_Entry*(CRenderMain_Interface*, EFFECT_PLUGIN_BINDING*, int nWidth,
                                             int nHeight)> render;
    std::function<Vyr3DR2_PreviewCtrl_Entry*(CRenderMain_Interface*)> preview;
    std::function<Vyr3DR2_CaptureCtrl_Entry*(CRenderMain_Interface*)> capture;
    std::function<Vyr3DR2_HWCtrl_Entry*(CRenderMain_Interface*)> hw;
};
void Ren2SetEntryMakersForTest(const R2_ENTRY_MAKERS& makers);
// Tests: the process-wide renderer counter that numbers the logs.
void Ren2ResetRendererCounterForTest();

class CLumora3DRender2_Main : public CLumora3DRender2, public CRenderMain_Interface {
public:
    enum { kScenePlaces = 16, kRenderPlaces = 4, kOutputPlaces = 12, kChannels = 32 };
    // Enough quiet frames for both frame textures of every render control
    // and the previews' frame to hold the empty picture.
    static constexpr int kQuietFramesBeforeRest = 3;
    // A resting loop looks for a change at the output rate.
    static constexpr DWORD kRestMs = 16;

    explicit CLumora3DRender2_Main(const RENDER2_INFO* pInfo);
    ~CLumora3DRender2_Main() override;
    CLumora3DRender2_Main(const CLumora3DRender2_Main&) = delete;
    CLumora3DRender2_Main& operator=(const CLumora3DRender2_Main&) = delete;

    // ---- CLumora3DRender2 ----
    // A second InitOpenGL, and DestroyOpenGL without one, change nothing.
    int InitOpenGL(CLumora3DRender2* pShare) override;
    int DestroyOpenGL() override;
    CVyr3DR2_SceneCtrl* CreateSceneCtrl() override;
    void ReleaseSceneCtrl(CVyr3DR2_SceneCtrl* pCtrl) override;
    CVyr3DR2_RenderCtrl* CreateRenderCtrl() override;
    void ReleaseRenderCtrl(CVyr3DR2_RenderCtrl* pCtrl) override;
    CVyr3DR2_PreviewCtrl* CreatePreviewCtrl() override;
    CVyr3DR2_CaptureCtrl* CreateCaptureCtrl() override;
    CVyr3DR2_HWCtrl* CreateHWCtrl() override;
    void ReleaseOutputCtrl(CVyr3DR2_OutputCtrl* pCtrl) override;
    void SyncRenderLock() override;
    void SyncRenderUnlock() override;
    float ProgressTexLoad(int nId) override;
    int IsTexLoading() override;
    void ResetIDTexLoad() override;
    int GetDispFrame_RenderMoviePlayer(int nId) override;
    const CStringArray* GetPathList_RenderMoviePlayer(int nId) override;
    void RemoveAll_RenderMoviePlayer() override;
    // Null outside 0 to 13.
    CStopWatch* GetStopWatch(int n) override;
    // Both interfaces name it: one recorder for callers and controls.
    CErrorRecoder* GetErrorRecoder() override { return m_pRecoder.get(); }
    void ClearStepFlags_MPlayer() override;
    void ReleaseIdleChannels_MPlayer() override;

    // ---- CRenderMain_Interface ----
    void Reqest_MakeMesh() override;
    unsigned int GetOutputProgram() override { return m_nOutputProgram; }
    unsigned int GetInterlaceProgram() override { return m_nInterlaceProgram; }
    unsigned int GetInterlaceProgram2() override { return m_nInterlaceProgram2; }
    unsigned int GetSceneChangeProgram() override { return m_nSceneChangeProgram; }
    uint64_t GetFrameCount() override { return m_nFrameCount.load(); }
    int GetWidth() override { return m_info.width; }
    int GetHeight() override { return m_info.height; }
    void SyncRenderLock_inner() override;
    void SyncRenderUnlock_inner() override;
    void WakeRender() override;
    CKwEvent* GetFrameEvent() override { return &m_evFrameDone; }
    CKwEvent* GetOddFrameEvent() override { return &m_evOddFrame; }
    CKwEvent* GetMakeWaitEvent() override { return &m_evMakeWait; }
    void BindScenePictureForRead() override;
    void BindSceneBuffer() override;
    bool BindOutputTexture(unsigned int nTexture) override;
    void BindOutputBuffer() override;
    void CreatePlayers_MPlayer() override;
    void DestroyPlayers_MPlayer() override;
    void InitGL_MPlayer() override;
    void ReleaseGL_MPlayer() override;
    void makeMesh_Mplayer() override;
    void destroyMesh_MPlayer() override;
    int setTextureHeader_MPlayer(CVyr3DScene* pRoot, CVyr3DR2_SceneCtrl_Entry* pCtrl) override;
    void removeTextureHeader_MPlayer(CVyr3DScene* pRoot) override;
    void ResumeLoad_MPlayer() override;
    int UpdateFrame_MPlayer(CVyr3DScene* pRoot) override;
    void GetInfo_MPlayer(CVyr3DScene* pRoot, MPLAYER_TEXTURE_INFO* pTable) override;
    void Play_MPlayer(CVyr3DScene* pRoot) override;
    void Restart_MPlayer(CVyr3DScene* pRoot) override;
    void SetMuteOthers_MPlayer(int bMute, CVyr3DScene* pRoot) override;
    unsigned int GetSceneChangeProgramOf(int nChangeType) override
    {
        return nChangeType > 0 && nChangeType < int(std::size(m_nSceneChangeTypePrograms)) ? m_nSceneChangeTypePrograms[nChangeType].load() : 0;
    }
    unsigned int GetOutputProgramOf(int nFormat, int bKey) override
    {
        return nFormat >= 0 && nFormat < int(std::size(m_nOutputFormatPrograms)) && (bKey == 0 || bKey == 1)
                   ? m_nOutputFormatPrograms[nFormat][bKey].load()
                   : 0;
    }
    unsigned int GetOutputProgramFor(int nFormat, int bKey, int nLayers, int bHlg, int bProgressive) override;

    // ---- for the library and its tests ----
    const RENDER2_INFO& GetInfo() const { return m_info; }
    CLumora3DRender2_Main* GetSharePartner() const { return m_pShare; }
    EFFECT_PLUGIN_BINDING* GetEffectBinding() const { return m_pBinding.get(); }
    CStopWatchEntity& Watch(int n) { return m_watches[n]; }
    // The scene buffer's samples as the driver made them (0: single); -1
    // before the render thread made it.
    int GetSceneSamples() const { return m_nSceneSamples.load(); }
    // Set while no make request waits (and when the make thread ends).
    CKwEvent* GetMakeDoneEvent() { return &m_evMakeDone; }
    // Threads waiting for the render lock now.
    int GetRenderLockWaiters() const { return m_lockRender.GetWaiters(); }
    // Tests: channel n's player, id and scene roots (n 0 to 31).
    CMPlayerEngene_Entity* GetChannelPlayerForTest(int n) { return m_channels[n].pPlayer; }
    int GetChannelIdForTest(int n) const { return m_channels[n].nId; }
    CVyr3DScene* GetChannelRootForTest(int n, int nSlot) const { return m_channels[n].pRoots[nSlot]; }
    // Threads waiting for the inner lock now.
    int GetInnerLockWaiters() const { return m_lockInner.GetWaiters(); }

private:
    class CWatchLap;

    void ThreadRender();
    void ThreadMake();
    bool RenderStartUp();
    void RenderFrame(float fAspect);
    // Render lock held: the only outputs drawing are previews of this
    // renderer's own render controls, and neither those nor any scene
    // shows anything or runs a change, so a frame drawn now would equal
    // the last one.
    bool IsQuietFrame();
    void RenderExit();
    void MakeStartUp();
    void MakePass();
    void MakeExit();
    void StopThread(std::thread& thread, std::atomic<uint8_t>& bStop, CKwEvent& ev1, CKwEvent& ev2);

    RENDER2_INFO m_info;
    CStopWatchEntity m_watches[kR2WatchCount];
    std::unique_ptr<EFFECT_PLUGIN_BINDING> m_pBinding;
    std::unique_ptr<CErrorRecoder> m_pRecoder;
    CSemaphore_ m_lockRender;
    CSemaphore_ m_lockInner;
    CSemaphore_ m_lockMake;

    struct CHANNEL {
        CMPlayerEngene_Entity* pPlayer = nullptr;   // owned from construction to destruction
        int nId = -1;
        CVyr3DScene* pRoots[2] = {nullptr, nullptr};
        int32_t bPlayed = 0;            // handled by Play_MPlayer this frame
        float fSpeed = 1.0f;            // movie frames per rendered frame
        int32_t nFirstWait = 0;
        int32_t nWait = 0;              // frames still to wait before advancing
    };
    void MakePlayers();
    // The first channel whose id has nId's low byte; null when none or
    // without players.
    CHANNEL* FindChannel(int nId);
    CHANNEL m_channels[kChannels];
    std::atomic<int> m_bPlayersReady {0};

    // Pools, guarded by the render lock.
    CVyr3DR2_SceneCtrl_Entry* m_pScenes[kScenePlaces] = {};
    CVyr3DR2_RenderCtrl_Entry* m_pRenders[kRenderPlaces] = {};
    CVyr3DR2_OutputCtrl_Entry* m_pOutputs[kOutputPlaces] = {};

    std::atomic<uint64_t> m_nFrameCount {0};
    // Quiet frames drawn one after another (render thread only); from
    // kQuietFramesBeforeRest on, the loop rests instead of drawing more.
    int m_nQuietFrames = 0;
    // Wakes given so far, and the count the loop last saw (render thread).
    std::atomic<uint64_t> m_nWakes {0};
    uint64_t m_nWakesSeen = 0;

    // Render thread block. The events live as long as the renderer, so a
    // control that keeps one never holds a closed handle; InitOpenGL puts
    // them into their starting states.
    std::atomic<uint8_t> m_bRenderStop {0};
    CKwEvent m_evReady {TRUE, FALSE};
    CKwEvent m_evFrameDone {TRUE, FALSE};
    CKwEvent m_evOddFrame {TRUE, FALSE};
    CKwEvent m_evMakeWait {TRUE, FALSE};
    CKwEvent m_evWake {TRUE, TRUE};

    // Make thread block.
    std::atomic<uint8_t> m_bMakeStop {0};
    CKwEvent m_evMakeRequest {TRUE, FALSE};
    CKwEvent m_evMakeDone {TRUE, TRUE};
    int m_nPending = 0;                 // guarded by m_lockMake

    // GL objects, owned by the threads.
    KwGLSurface* m_hDC = nullptr;
    KwGLContext* m_hRC = nullptr;
    KwGLContext* m_hMakeRC = nullptr;
    KwGLContext* m_hSceneRC = nullptr;
    KwGLContext* m_hOutputRC = nullptr;
    std::unique_ptr<CR2FrameBuffer> m_pSceneBuffer;
    std::unique_ptr<CR2FrameBuffer> m_pOutputBuffer;
    // The output and pass whose Draw the output buffer holds, none when
    // anything has drawn into it since (render thread).
    CVyr3DR2_OutputCtrl_Entry* m_pOutputBufferDrawnBy = nullptr;
    int m_nOutputBufferPass = -1;
    bool m_bQglMade = false;
    std::atomic<int> m_nSceneSamples {-1};

    CLumora3DRender2_Main* m_pShare = nullptr;
    std::atomic<unsigned int> m_nOutputProgram {0};
    std::atomic<unsigned int> m_nInterlaceProgram {0};
    std::atomic<unsigned int> m_nInterlaceProgram2 {0};
    std::atomic<unsigned int> m_nSceneChangeProgram {0};
    // By changeType (1 to 5; 0 unused), made and deleted beside it.
    std::atomic<unsigned int> m_nSceneChangeTypePrograms[6] {};
    // By hardware line format (0 to 3) and pass (1 the key pass of 2 and
    // 3; the others 0), made and deleted beside the output program.
    std::atomic<unsigned int> m_nOutputFormatPrograms[4][2] {};
    // Made on first use by the output draws (GetOutputProgramFor), by
    // their settings packed in one number; deleted beside the others.
    std::mutex m_fixedOutputLock;
    std::map<int, unsigned int> m_fixedOutputPrograms;
    void DeleteFixedOutputPrograms();

    bool m_bOpenGL = false;             // between InitOpenGL and DestroyOpenGL
    // Last: the threads use everything above.
    std::thread m_threadMake;
    std::thread m_threadRender;
};
