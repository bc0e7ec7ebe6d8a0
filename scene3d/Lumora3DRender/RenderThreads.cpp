// The renderer's two threads: the render thread owns the main context and
// runs one of the three frame loops; the worker shares the process share
// group through a context of its own and runs the channels' background
// tasks. Also the small draws the frame loops share.

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Clock.h"
#include "platform/ThreadPriority.h"
#include "platform/Wait.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/qglRender.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DSceneRender.h"
#include "scene3d/Lumora3DRender/BoardOutput.h"
#include "scene3d/Lumora3DRender/RenderModule.h"
#include "scene3d/Lumora3DRender/Vyr3DRender.h"
#include "scene3d/Lumora3DRender2/kit/MPlayerEngene.h"
#include "scene3d/Lumora3DRender2/kit/R2FrameBuffer.h"
#include "scene3d/Lumora3DRender2/kit/RenderGL.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// What one memory check may allocate for its source picture; the sizes
// are the caller's.
constexpr int64_t kMaxCheckBytes = int64_t(256) << 20;
constexpr int kMaxCheckTextures = 65536;

// Makes hContext current without a surface: a window surface is current
// on the render thread, and EGL binds a surface to one thread at a time.
bool MakeCurrentRetrying(HGLRC hContext)
{
    for (int i = 0; i < 60; ++i) {
        if (KwGLMakeCurrent(nullptr, hContext)) return true;
        Sleep(1);
    }
    return false;
}

// The window context's clear values and depth test.
void SetWindowContextDefaults()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    glEnable(GL_DEPTH_TEST);
}

} // namespace

int CVyr3DRender::Init()
{
    RenFnc(u"Init()....");
    if (m_renderThread.joinable() || m_bInit) return 0;
    for (CHANNEL& c : m_channels) {
        if (c.pCommon) continue;
        c.pCommon = CreateLumora3DCommon(1);
        if (!c.pCommon) return 0;
    }
    // The events exist with the renderer; a start begins with all of them
    // non-signalled.
    for (CHANNEL& c : m_channels) {
        c.evRendered.ResetEvent();
        c.evStepsDone.ResetEvent();
    }
    m_evTaskDone.ResetEvent();
    m_evCaptureDone.ResetEvent();
    m_evThreadReady.ResetEvent();
    m_evRequest.ResetEvent();
    m_bStopRender = false;
    m_bStopWorker = false;
    // The texture capacity is probed by the worker when a scene is first
    // built or the capacity first asked for, not by the start-ups.
    m_bCapacitySettled = false;
    m_bInit = true;
    m_renderThread = KwStartThread("Lm3dRender", THREAD_PRIORITY_HIGHEST, [this] { RenderThreadProc(); });
    m_evThreadReady.Wait(INFINITE);
    m_evThreadReady.ResetEvent();
    // Init ends with the worker running and named, so that its own calls
    // are known for the worker's from the first.
    m_workerThread = KwStartThread("Lm3dWorker", THREAD_PRIORITY_ABOVE_NORMAL, [this] {
        m_workerId = std::this_thread::get_id();
        m_evThreadReady.SetEvent();
        WorkerThreadProc();
    });
    m_evThreadReady.Wait(INFINITE);
    m_evThreadReady.ResetEvent();
    m_bThreadsRunning = true;
    RenFnc(u"Init() Success");
    return 1;
}

void CVyr3DRender::StopThreads()
{
    for (CHANNEL& c : m_channels) c.bRenderEnabled = 0;
    m_bThreadsRunning = false;
    // The render thread first: the worker's end releases every scene's
    // meshes, the displayed ones too, which no frame loop may still draw.
    if (m_renderThread.joinable()) {
        m_bStopRender = true;
        m_evRequest.SetEvent();
        m_renderThread.join();
    }
    if (m_workerThread.joinable()) {
        m_bStopWorker = true;
        m_evWorkerWake.SetEvent();
        m_workerThread.join();
    }
    // The worker has let its context go.
    if (m_hShare) KwGLDeleteContext(m_hShare);
    m_hShare = nullptr;
}

// ---- the render thread ----

int CVyr3DRender::RenderThreadProc()
{
    THREAD_RECORD r;
    if (m_info.hRenderCtrlWnd) {
        r.bRenderCtrl = qglCreateRender(m_info.hRenderCtrlWnd) != 0;
        LoadGlExtensions();
    }
    int nResult = 0;
    if (m_pMio2) {
        thread_InitMIO2(r);
        nResult = thread_LoopMIO2(r);
        FinishMIO2(r);
    } else if (m_pShd) {
        thread_InitSHD(r);
        nResult = thread_LoopSHD(r);
        thread_FinishSHD(r);
    } else {
        thread_InitPreview(r);
        nResult = thread_LoopPreview(r);
        thread_FinishPreview(r);
    }
    if (r.bRenderCtrl) qglReleaseRender();
    return nResult;
}

void CVyr3DRender::WaitForStop()
{
    while (!m_bStopRender.load()) {
        m_evRequest.Wait(INFINITE);
        m_evRequest.ResetEvent();
    }
}

bool CVyr3DRender::MakeMainContext(THREAD_RECORD& r)
{
    if (!m_info.hMainWnd) return false;
    r.hDC = KwGLGetWindowSurface(m_info.hMainWnd);
    if (!r.hDC) return false;
    KwGLGetSurfaceSize(r.hDC, &r.nWidth, &r.nHeight);
    m_pMainSurface = r.hDC;
    m_hMain = KwGLCreateContext(r.hDC);
    if (!m_hMain || !KwGLMakeCurrent(r.hDC, m_hMain)) return false;
    SetWindowContextDefaults();
    LoadGlExtensions();
    {
        std::lock_guard lock(m_csWindow);
        PREVIEW_WINDOW& w = m_windows[0];
        w.hWnd = m_info.hMainWnd;
        w.hDC = r.hDC;
        w.hRC = m_hMain;
    }
    // The worker's context: in the one share group, so the worker's
    // meshes and textures draw here.
    m_hShare = KwGLCreateContext(r.hDC, m_hMain);
    KwGLMakeCurrent(r.hDC, m_hMain);
    return m_hShare != nullptr;
}

void CVyr3DRender::ReleaseMainContext(THREAD_RECORD& r)
{
    if (m_hMain) glFinish();
    KwGLMakeCurrent(nullptr, nullptr);
    // The worker's context goes once the worker has ended (StopThreads).
    if (m_hMain) KwGLDeleteContext(m_hMain);
    m_hMain = nullptr;
    std::lock_guard lock(m_csWindow);
    m_windows[0].hDC = nullptr;
    m_windows[0].hRC = nullptr;
    r.hDC = nullptr;
}

void CVyr3DRender::MakeSceneMeshes(const char16_t* pszFunction)
{
    for (CHANNEL& c : m_channels)
        if (c.pCommon && !c.pCommon->MakeMesh_Plugins(nullptr) && pszFunction)
            m_pRecoder->SetInitError(pszFunction, u"MakeMesh_Plugins error", errno, this);
}

void CVyr3DRender::ReleaseSceneMeshesOfPlugins(const char16_t* pszFunction)
{
    for (CHANNEL& c : m_channels)
        if (c.pCommon && !c.pCommon->ReleaseMesh_Plugins(nullptr) && pszFunction)
            m_pRecoder->SetInitError(pszFunction, u"ReleaseMesh_Plugins error", errno, this);
}

void CVyr3DRender::MakePluginMesh(const char16_t* pszFunction)
{
    const bool bMade = m_plugin.make && m_plugin.make(&m_plugin);
    if (!bMade && pszFunction) m_pRecoder->SetInitError(pszFunction, u"MakeMesh_Plugins error", errno, this);
}

void CVyr3DRender::ReleasePluginMesh(const char16_t* pszFunction)
{
    const bool bReleased = m_plugin.release && m_plugin.release(&m_plugin);
    if (!bReleased && pszFunction) m_pRecoder->SetInitError(pszFunction, u"ReleaseMesh_Plugins error", errno, this);
}

void CVyr3DRender::thread_InitPreview(THREAD_RECORD& r)
{
    // Off screen the window's surface takes no multisample format; the
    // offscreen picture carries the samples.
    m_nSamples = Ren2SamplesForAntiAliasing(m_info.antiAliasing);
    const bool bGL = MakeMainContext(r);
    if (m_info.hMainWnd && m_info.aspect == 0.0f && r.nHeight > 0) m_info.aspect = float(r.nWidth) / float(r.nHeight);
    if (bGL) {
        CreateOffscreen();
        // The preview loop answers captures from its first pass.
        m_bCapturesServed = true;
        KwGLSwapInterval(1);
        MakeSceneMeshes(u"CVyr3DRender::thread_InitPreview");
        InitMoviePlayers();
        if (m_info.hLevelMonitorWnd) {
            m_levelMonitor.InitMonitor(m_hMain, m_info.hLevelMonitorWnd);
            KwGLMakeCurrent(r.hDC, m_hMain);
        }
        m_nFrequency = KwClock().QueryPerformanceFrequency();
        m_nLastSwap = KwClock().QueryPerformanceCounter();
        MakePluginMesh(u"CVyr3DRender::thread_InitPreview");
    }
    if (TrackingReceiver* p = m_pTracking.load()) p->Start();
    m_evThreadReady.SetEvent();
}

void CVyr3DRender::thread_FinishPreview(THREAD_RECORD& r)
{
    if (m_hMain) {
        KwGLMakeCurrent(r.hDC, m_hMain);
        ReleasePluginMesh(u"CVyr3DRender::thread_FinishPreview");
        m_levelMonitor.ReleaseMonitor();
        KwGLMakeCurrent(r.hDC, m_hMain);
        glFinish();
        ReleaseSceneMeshesOfPlugins(u"CVyr3DRender::thread_FinishPreview");
        FinishMoviePlayers();
        ReleaseOffscreen();
    }
    ReleaseMainContext(r);
    if (TrackingReceiver* p = m_pTracking.load()) p->Stop();
}

void CVyr3DRender::thread_InitSHD(THREAD_RECORD& r)
{
    m_nSamples = Ren2SamplesForAntiAliasing(m_info.antiAliasing);
    const bool bGL = MakeMainContext(r);
    if (m_info.aspect == 0.0f) m_info.aspect = 16.0f / 9.0f;
    if (bGL) {
        const SHD_OUTPUT_SETTINGS& s = *m_pShd;
        m_pShdOut = std::make_unique<CRender_SHD>(s.pLink, s.bHd != 0);
        CRender_SHD& o = *m_pShdOut;
        if (m_info.shdQueueDepth > 0) o.m_nQueueDepth = std::min(m_info.shdQueueDepth, CRender_SHD::kMaxQueueDepth);
        o.m_nFsaa = m_info.antiAliasing;
        o.m_nWidth = s.nWidth;
        o.m_nHeight = s.nHeight;
        o.m_nFormat = s.nFormat;
        o.m_bHlg = s.bHlg;
        o.m_bBt2020 = s.bBt2020;
        o.m_fGain = s.fGain;
        o.m_fR = s.k.r, o.m_fA = s.k.a, o.m_fB = s.k.b, o.m_fC = s.k.c;
        o.m_bRepeat = s.bRepeat;
        o.StartOutputThread();
        if (!o.Create(m_nSamples)) RenDbgLog().Printf(u"thread_InitSHD(): no SHD picture of %dx%d", o.m_nWidth, o.m_nHeight);
        o.Go();
        KwGLMakeCurrent(r.hDC, m_hMain);
        CreateOffscreen();
        MakeSceneMeshes(u"CVyr3DRender::thread_InitSHD");
        InitMoviePlayers();
        MakePluginMesh(u"CVyr3DRender::thread_InitSHD");
        if (o.IsCreated()) {
            o.BeginFrame(0);
            o.EndFrame(1);
        }
        KwGLMakeCurrent(r.hDC, m_hMain);
    }
    if (TrackingReceiver* p = m_pTracking.load()) p->Start();
    m_evThreadReady.SetEvent();
}

void CVyr3DRender::thread_FinishSHD(THREAD_RECORD& r)
{
    if (m_pShdOut) {
        m_pShdOut->StopOutputThread();
        if (m_hMain) {
            KwGLMakeCurrent(r.hDC, m_hMain);
            m_pShdOut->Destroy();
        }
        m_pShdOut.reset();
    }
    if (m_hMain) {
        glFinish();
        ReleasePluginMesh(u"CVyr3DRender::thread_FinishSHD");
        ReleaseSceneMeshesOfPlugins(u"CVyr3DRender::thread_FinishSHD");
        FinishMoviePlayers();
        ReleaseOffscreen();
    }
    ReleaseMainContext(r);
    if (TrackingReceiver* p = m_pTracking.load()) p->Stop();
}

void CVyr3DRender::thread_InitMIO2(THREAD_RECORD& r)
{
    r.pBoard = m_pMio2.get();
    m_nSamples = Ren2SamplesForAntiAliasing(m_info.antiAliasing);
    const bool bGL = MakeMainContext(r);
    if (m_info.aspect == 0.0f) m_info.aspect = 16.0f / 9.0f;
    // The board path records none of its start-up failures.
    if (bGL) {
        CreateOffscreen();
        MakeSceneMeshes(nullptr);
        InitMoviePlayers();
        MakePluginMesh(nullptr);
        KwGLMakeCurrent(r.hDC, m_hMain);
        XMIO2_Output::Initialize(m_szMioCommand, r.pBoard ? r.pBoard->nOutputFlags : 0);
    }
    if (TrackingReceiver* p = m_pTracking.load()) p->Start();
    m_evThreadReady.SetEvent();
}

void CVyr3DRender::FinishMIO2(THREAD_RECORD& r)
{
    if (m_hMain) {
        KwGLMakeCurrent(r.hDC, m_hMain);
        XMIO2_Output::Delete();
        glFinish();
        ReleasePluginMesh(nullptr);
        ReleaseSceneMeshesOfPlugins(nullptr);
        FinishMoviePlayers();
        ReleaseOffscreen();
    }
    ReleaseMainContext(r);
    // DestroyMIO2Render left a running board's object to this shut-down.
    if (m_pMio2.get() == r.pBoard) m_pMio2.reset();
    else delete r.pBoard;
    r.pBoard = nullptr;
    if (TrackingReceiver* p = m_pTracking.load()) p->Stop();
}

// ---- the worker ----

int CVyr3DRender::WorkerThreadProc()
{
    const bool bGL = m_hShare && MakeCurrentRetrying(m_hShare);
    while (!m_bStopWorker.load()) {
        // A round that streamed or served something comes again after a
        // millisecond; an idle one waits for a task to be posted, or at
        // most 16 ms for a channel that starts drawing.
        bool bBusy = false;
        for (int n = 0; n < kChannels; ++n) {
            CHANNEL& c = m_channels[n];
            bool bInUse;
            {
                std::lock_guard lock(m_csWindow);
                bInUse = c.bInUse != 0;
            }
            // Every channel in use is served, whatever its output: a
            // loading operation on a channel without output waits for
            // these tasks too.
            if (!bInUse) continue;
            if ((c.pCapture.load() || (c.bRenderEnabled && (!c.bRequestDraw || c.bDrawRequested.load())))
                && !m_bRealTime) {
                WaitSceneReady(n);
                bBusy = true;
            }
            if (c.nTask.load() == 0) continue;
            bBusy = true;
            if (bGL) {
                makeBGTex(n);
                glFlush();
                glFinish();
            } else {
                // Without a context nothing can be built; the caller
                // still gets its answer.
                RenDbgLog().Printf(u"background task %d of channel %d: no GL context", c.nTask.load(), n);
                c.nTask = 0;
                m_evTaskDone.SetEvent();
            }
        }
        m_evWorkerWake.Wait(bBusy ? 1 : 16);
    }
    ReleaseWorkerContext(bGL);
    return 0;
}

void CVyr3DRender::ReleaseWorkerContext(bool bGL)
{
    if (bGL) glFinish();
    for (int n = 0; n < kChannels; ++n)
        if (bGL) ReleaseSceneMeshes(n);
    for (int n = 0; n < kChannels; ++n) {
        CHANNEL& c = m_channels[n];
        if (c.pCommon) {
            std::lock_guard scene(m_csScene);
            std::lock_guard render(m_csRender);
            c.pCommon->SwapCurrentScene(0);
        }
        if (!bGL) continue;
        ReleaseSceneMeshes(n);
        std::lock_guard render(m_csRender);
        for (PICTURE* p : {&c.underlay, &c.overlay})
            if (p->nTexture) {
                glDeleteTextures(1, &p->nTexture);
                p->nTexture = 0;
            }
    }
    if (bGL) glFinish();
    KwGLMakeCurrent(nullptr, nullptr);
}

int CVyr3DRender::WaitSceneReady(int nChannel)
{
    CHANNEL& c = m_channels[nChannel];
    std::lock_guard scene(m_csScene);
    if (!c.pCommon || c.nTask.load() != 0) return 0;
    CVyr3DScene* pRoot = c.pCommon->GetRoot2();
    if (!pRoot) return 0;
    int nReady = 0;
    for (int i = 0; i < 16 && !nReady; ++i) nReady = pRoot->StreamTextures(0);
    return nReady;
}

void CVyr3DRender::makeBGTex(int nChannel)
{
    CHANNEL& c = m_channels[nChannel];
    const int nTask = c.nTask.load();
    if (nTask == 0) return;
    glFinish();
    switch (nTask) {
    case 1: BuildSceneMeshes(m_pMainSurface, nChannel); break;
    case 2: ReleaseSceneMeshes(nChannel); break;
    case 3: UploadPictures(c); break;
    case 4: CheckMemoryTask(c); break;
    case kTaskProbeCapacity: SettleTextureCapacity(); break;
    default: break;
    }
    glFinish();
    c.nTask = 0;
    m_evTaskDone.SetEvent();
}

void CVyr3DRender::BuildSceneMeshes(KwGLSurface* /*hDC*/, int nChannel)
{
    CHANNEL& c = m_channels[nChannel];
    std::lock_guard scene(m_csScene);
    if (!c.pCommon) return;
    CVyr3DScene* pRoot = c.pCommon->GetRoot2();
    if (!pRoot) return;
    // The capacity the root would be told (the scene graph takes none yet).
    SettleTextureCapacity();
    if (c.pAudio) c.pCommon->SetAudioCtrl(c.pAudio);
    c.pCommon->SetChannel(nChannel);
    MakeMeshContext context;
    context.nWidth = m_nRenderWidth;
    context.nHeight = m_nRenderHeight;
    // The worker has no text device context: outlines are laid out by
    // the builder's own.
    pRoot->MakeMesh(nullptr, 0, &context);
    for (int i = 0; i < 16; ++i)
        if (pRoot->StreamTextures(1)) break;
    BindSceneMovies(pRoot);
    CheckGlErrorToRing();
    for (MovieSlot& s : m_movies)
        if (s.nNumber >= 0 && s.pPlayer) {
            std::lock_guard movie(m_csMovie);
            s.pPlayer->UpdateTextures();
        }
    for (int i = 0; i < 8; ++i) UpdateSceneMovieTextures(pRoot);
    glFinish();
    RenDbgLog().Printf(u"poly count:%d\n", int(pRoot->CountPrimitives(1)));
    CheckGlErrorToRing();
}

void CVyr3DRender::ReleaseSceneMeshes(int nChannel)
{
    CHANNEL& c = m_channels[nChannel];
    {
        // Between two preview passes: the pass may still hold this scene's
        // program or textures bound in its context.
        CPassHold pass(*this);
        std::lock_guard scene(m_csScene);
        CVyr3DScene* pRoot = c.pCommon ? c.pCommon->GetRoot2() : nullptr;
        if (!pRoot) return;
        // Slots seen on a channel go with the meshes; those bound since are
        // left to the next bind's channel pass.
        for (MovieSlot& s : m_movies) {
            if (s.pRoot != pRoot || s.nNumber <= 4095 || !s.pPlayer) continue;
            s.nNumber = -1;
            s.pPlayer->Stop();
            s.pPlayer->CloseFiles();
        }
    }
    // The scene's GL objects go in the context that drew with them. Mesa
    // keeps what a context compiled of a program (its shader variants) in
    // that context's pipeline; a program deleted in the worker's context
    // frees the render context's variants from the worker's, and the
    // render context's next draw faults on its own shader state.
    if (RunInMainContext([this, nChannel] { DestroySceneMeshes(nChannel); })) return;
    CPassHold pass(*this);
    DestroySceneMeshes(nChannel);
}

void CVyr3DRender::DestroySceneMeshes(int nChannel)
{
    CHANNEL& c = m_channels[nChannel];
    std::lock_guard scene(m_csScene);
    CVyr3DScene* pRoot = c.pCommon ? c.pCommon->GetRoot2() : nullptr;
    if (!pRoot) return;
    CheckGlErrorToRing();
    glFinish();
    pRoot->DestroyMesh();
    glFinish();
    CheckGlErrorToRing();
}

bool CVyr3DRender::RunInMainContext(const std::function<void()>& fnWork)
{
    std::unique_lock lock(m_csMainWork);
    m_cvMainWork.wait(lock, [this] { return !m_pMainWork || !m_bMainWorkTaken; });
    if (!m_bMainWorkTaken) return false;
    m_pMainWork = &fnWork;
    // An idle loop wakes for it.
    m_evRequest.SetEvent();
    m_cvMainWork.wait(lock, [this] { return m_pMainWork == nullptr; });
    return true;
}

void CVyr3DRender::RunMainContextWork()
{
    std::unique_lock lock(m_csMainWork);
    if (!m_pMainWork) return;
    const std::function<void()>* pWork = m_pMainWork;
    lock.unlock();
    (*pWork)();
    lock.lock();
    m_pMainWork = nullptr;
    m_cvMainWork.notify_all();
}

void CVyr3DRender::TakeMainContextWork(bool bTaken)
{
    {
        std::lock_guard lock(m_csMainWork);
        m_bMainWorkTaken = bTaken;
    }
    // Work handed over before the loop stopped taking it is still done here.
    if (!bTaken) RunMainContextWork();
}

void CVyr3DRender::UploadPictures(CHANNEL& c)
{
    RenDbgLog().Printf(u"makeBGTex()");
    // The pass binds these textures outside the render lock.
    CPassHold pass(*this);
    std::lock_guard render(m_csRender);
    for (PICTURE* p : {&c.underlay, &c.overlay}) {
        if (!p->pPixels) continue;
        if (p->nTexture) glDeleteTextures(1, &p->nTexture);
        p->nTexture = 0;
        glGenTextures(1, &p->nTexture);
        glBindTexture(GL_TEXTURE_2D, p->nTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const bool b24 = p->nBits == 24;
        glPixelStorei(GL_UNPACK_ALIGNMENT, b24 ? 1 : 4);
        if (p->nWidth > 0 && p->nHeight > 0)
            glTexImage2D(GL_TEXTURE_2D, 0, b24 ? GL_RGB : GL_RGBA, p->nWidth, p->nHeight, 0, b24 ? GL_BGR : GL_BGRA,
                         GL_UNSIGNED_BYTE, p->pPixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        CheckGlErrorToRing();
        // The pixels stay their owner's.
        p->pPixels = nullptr;
        glFinish();
    }
}

void CVyr3DRender::CheckMemoryTask(CHANNEL& c)
{
    RenDbgLog().Printf(u"checkGMemory()");
    c.nMemMade = 0;
    c.nMemAvailable = 0;
    const int nCount = c.nMemCount, nWidth = c.nMemWidth, nHeight = c.nMemHeight;
    // The caller's sizes are bounded before anything is allocated.
    if (nCount <= 0 || nCount > kMaxCheckTextures || nWidth <= 0 || nHeight <= 0
        || int64_t(nWidth) * nHeight * 4 > kMaxCheckBytes) {
        UpdateVideoMemory();
        c.nMemAvailable = RenVideoMemory().nAvailable.load();
        return;
    }
    std::vector<uint8_t> pixels(size_t(nWidth) * size_t(nHeight) * 4, 0);
    std::vector<GLuint> names(size_t(nCount), 0);
    glGenTextures(nCount, names.data());
    int nMade = 0;
    for (GLuint name : names) {
        glBindTexture(GL_TEXTURE_2D, name);
        if (TexImage2DFitRGBA(nWidth, nHeight, GL_BGRA, pixels.data()) != GL_NO_ERROR) break;
        ++nMade;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glFinish();
    UpdateVideoMemory();
    c.nMemMade = nMade;
    c.nMemAvailable = RenVideoMemory().nAvailable.load();
    glDeleteTextures(nCount, names.data());
}

int CVyr3DRender::GetTextureCapacity()
{
    if (m_bCapacitySettled.load() || !m_bInit || !m_bThreadsRunning.load()
        || m_workerId.load() == std::this_thread::get_id())
        return m_nTextureCapacity.load();
    // The worker serves channels in use only.
    int n = 0;
    {
        std::lock_guard lock(m_csWindow);
        while (n < kChannels && !m_channels[n].bInUse) ++n;
    }
    if (n < kChannels) RequestTask(n, kTaskProbeCapacity, false);
    return m_nTextureCapacity.load();
}

void CVyr3DRender::SettleTextureCapacity()
{
    if (m_bCapacitySettled.exchange(true)) return;
    ProbeTextureCapacity();
}

void CVyr3DRender::ProbeTextureCapacity()
{
    const int c = m_nTextureCapacity;
    if (c <= 0) return;
    // A renderer that reports its free video memory answers without a
    // texture made.
    UpdateVideoMemory();
    const int nAvailable = RenVideoMemory().nAvailable.load();
    if (nAvailable > 0) {
        m_nTextureCapacity = TextureCapacityFromMemory(c, nAvailable);
        return;
    }
    // A software rasteriser keeps its textures in this process's memory,
    // where all of them fit: the answer is the probe's when every texture
    // was made, without its ~800 MB of uploads.
    if (KwGLIsSoftwareRendererName(reinterpret_cast<const char*>(glGetString(GL_RENDERER)))) {
        m_nTextureCapacity = c - 1;
        return;
    }
    m_nTextureCapacity = TextureCapacityByUpload(c);
}

// ---- small draws ----

float CVyr3DRender::PixelScale() { return float(std::tan(22.5 * M_PI / 180.0) * 200.0 / 1080.0); }

void CVyr3DRender::SetFrustum(float l, float r, float b, float t, float fAspect)
{
    const double f = std::tan(22.5 * M_PI / 180.0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(l * f * fAspect, r * f * fAspect, b * f, t * f, 1.0, 400.0);
}

void CVyr3DRender::DrawTextureFrameQuad(unsigned nTexture)
{
    const float s = PixelScale();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    GLint nBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    if (GLuint(nBound) != nTexture) glBindTexture(GL_TEXTURE_2D, nTexture);
    glBegin(GL_POLYGON);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-960.0f * s, 540.0f * s, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-960.0f * s, -540.0f * s, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(960.0f * s, -540.0f * s, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(960.0f * s, 540.0f * s, 0.0f);
    glEnd();
}

void CVyr3DRender::DrawTextureFullScreen(unsigned nTexture) { DrawFullScreenTexture(nTexture); }

void CVyr3DRender::DrawEffectTransition(const EFFECT_PLUGIN_BINDING* pPlugin, unsigned nTexture, int nEffect,
                                        int nVariant, float fProgress)
{
    BeginFullScreenTexture(nTexture);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(1.0f, -1.0f, 1.0f);
    glTranslatef(0.0f, -1.0f, 0.0f);
    if (pPlugin && pPlugin->draw) {
        EFFECT_DISP_PARAM param;
        std::memset(&param, 0, sizeof(param));
        const float u = 1.0f / PixelScale();
        param.effect = nEffect;
        param.type = nVariant;
        param.progress = fProgress;
        param.enable = 1;
        param.x1 = -u, param.y1 = -u, param.x2 = u, param.y2 = u;
        param.texStartU = 0.0f, param.texStartV = 0.0f, param.texScaleU = 1.0f, param.texScaleV = 1.0f;
        param.tintR = 1.0f, param.tintG = 1.0f, param.tintB = 1.0f, param.tintA = 1.0f;
        param.singleSided = 1;
        pPlugin->draw(pPlugin, &param);
    }
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void CVyr3DRender::StepScene(int nChannel, int nFrames)
{
    CHANNEL& c = m_channels[nChannel];
    std::lock_guard render(m_csRender);
    if (!c.pRoot) return;
    const int bEnabled = c.bRenderEnabled;
    c.bRenderEnabled = 0;
    c.pRoot->AdvanceFrames(1, nFrames, 0, int(m_fStepSize));
    c.bRenderEnabled = bEnabled;
}
