// The renderer's two threads: the render thread draws every frame into
// its off-screen buffers and hands the result to the outputs; the make
// thread makes and frees GL objects on request, in a context of the same
// share group, so that a frame never waits for that work.

#include <GL/gl.h>

#include <cerrno>
#include <type_traits>

#include "platform/ThreadPriority.h"
#include "platform/VirtualClock.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/Lumora3DCommon/qglRender.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2_Main.h"
#include "scene3d/Lumora3DRender2/kit/R2FrameBuffer.h"
#include "scene3d/Lumora3DRender2/Render2OutputGLSL.h"
#include "scene3d/Lumora3DRender2/Render2SceneChangeGLSL.h"
#include "scene3d/Lumora3DRender2/Render2Module.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputKinds.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl_Entry.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl_Entry.h"
#include "scene3d/Lumora3DRender2/kit/EffectPluginBinding.h"

// One stage of the loop, timed by its stop watch.
class CLumora3DRender2_Main::CWatchLap {
public:
    explicit CWatchLap(CStopWatchEntity& watch) : m_watch(watch) { m_watch.StartMeasure(); }
    ~CWatchLap() { m_watch.StopMeasure(); }
    CWatchLap(const CWatchLap&) = delete;
    CWatchLap& operator=(const CWatchLap&) = delete;

private:
    CStopWatchEntity& m_watch;
};

namespace {

// The whole attribute stack, as the loop saves it around its stages.
constexpr GLbitfield kAllAttribs = 0xFFFFF;

// The drawn picture (read framebuffer bound) into level 0 of the texture.
void CopyPictureInto(GLuint nTexture, int nWidth, int nHeight)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, nWidth, nHeight);
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace

int CLumora3DRender2_Main::InitOpenGL(CLumora3DRender2* pShare)
{
    if (m_bOpenGL) return 1;
    m_pShare = dynamic_cast<CLumora3DRender2_Main*>(pShare);
    if (m_pShare == this) m_pShare = nullptr;
    m_bRenderStop = 0;
    m_bMakeStop = 0;
    m_nQuietFrames = 0;
    m_evReady.ResetEvent();
    m_evFrameDone.ResetEvent();
    m_evOddFrame.ResetEvent();
    m_evMakeWait.ResetEvent();
    m_evWake.SetEvent();
    m_evMakeRequest.ResetEvent();
    // Requests queued before the threads exist stay queued.
    m_lockMake.Lock();
    if (m_nPending > 0) m_evMakeRequest.SetEvent();
    else m_evMakeDone.SetEvent();
    m_lockMake.Unlock();
    m_bOpenGL = true;
    m_threadRender = KwStartThread("R2 render", THREAD_PRIORITY_HIGHEST, KwClockThreadBody([this] { ThreadRender(); }));
    m_evReady.Wait(INFINITE);
    m_threadMake = KwStartThread("R2 make", THREAD_PRIORITY_BELOW_NORMAL, KwClockThreadBody([this] { ThreadMake(); }));
    return 1;
}

int CLumora3DRender2_Main::DestroyOpenGL()
{
    if (!m_bOpenGL) return 1;
    // The make thread first: its exit frees GL objects while the render
    // thread's contexts still exist.
    StopThread(m_threadMake, m_bMakeStop, m_evMakeDone, m_evMakeRequest);
    StopThread(m_threadRender, m_bRenderStop, m_evReady, m_evWake);
    m_bOpenGL = false;
    return 1;
}

void CLumora3DRender2_Main::StopThread(std::thread& thread, std::atomic<uint8_t>& bStop, CKwEvent& ev1, CKwEvent& ev2)
{
    if (!thread.joinable()) return;
    bStop = 1;
    ev1.SetEvent();
    ev2.SetEvent();
    thread.join();
}

// ---- render thread ----

void CLumora3DRender2_Main::ThreadRender()
{
    const float fAspect = m_info.height != 0 ? static_cast<float>(m_info.width) / static_cast<float>(m_info.height)
                                              : 1.0f;
    RenderStartUp();
    while (!m_bRenderStop) RenderFrame(fAspect);
    RenderExit();
}

bool CLumora3DRender2_Main::RenderStartUp()
{
    // The main context is the share root of the renderer; without a window
    // it is made without a surface (everything is drawn into buffers).
    m_hDC = m_info.hMainWnd ? KwGLGetWindowSurface(m_info.hMainWnd) : nullptr;
    m_hRC = m_hDC ? CreateWindowGLContext(m_info.hMainWnd) : nullptr;
    if (!m_hRC) {
        m_hRC = KwGLCreateContext(nullptr);
        KwGLMakeCurrent(nullptr, m_hRC);
    }
    LoadGlExtensions();

    if (m_info.hQglWnd) {
        qglCreateRender(m_info.hQglWnd);
        m_bQglMade = true;
        if (qglGetQglRender()) qglShareLists(m_hRC);
    }

    // The scene buffer (multisampled) and the output buffer (single), each
    // with a context of its own; contexts share at creation.
    m_hSceneRC = KwGLCreateContext(nullptr, m_hRC);
    if (m_hSceneRC && KwGLMakeCurrent(nullptr, m_hSceneRC)) {
        m_pSceneBuffer = std::make_unique<CR2FrameBuffer>();
        m_pSceneBuffer->Create(m_info.width, m_info.height, Ren2SamplesForAntiAliasing(m_info.antiAliasing));
        m_nSceneSamples = m_pSceneBuffer->IsMade() ? m_pSceneBuffer->GetSamples() : 0;
    }
    m_hOutputRC = KwGLCreateContext(nullptr, m_hRC);
    if (m_hOutputRC && KwGLMakeCurrent(nullptr, m_hOutputRC)) {
        m_pOutputBuffer = std::make_unique<CR2FrameBuffer>();
        m_pOutputBuffer->Create(m_info.width, m_info.height, 0);
    }
    m_pOutputBufferDrawnBy = nullptr;
    if (m_pShare) wglShareLists(m_hRC, m_pShare->m_hRC);

    KwGLMakeCurrent(nullptr, nullptr);
    m_evMakeDone.ResetEvent();
    m_evReady.SetEvent();
    // The make thread's start-up (programs, plug-in meshes, player GL) is
    // done before the first frame.
    m_evMakeDone.Wait(INFINITE);
    ResumeLoad_MPlayer();
    return m_pSceneBuffer && m_pSceneBuffer->IsMade();
}

void CLumora3DRender2_Main::BindScenePictureForRead()
{
    if (m_pSceneBuffer) m_pSceneBuffer->BindPictureForRead();
}

void CLumora3DRender2_Main::BindSceneBuffer()
{
    if (m_pSceneBuffer) m_pSceneBuffer->Bind();
}

bool CLumora3DRender2_Main::BindOutputTexture(unsigned int nTexture)
{
    return m_pOutputBuffer && m_pOutputBuffer->BindColorTexture(nTexture);
}

void CLumora3DRender2_Main::BindOutputBuffer()
{
    if (!m_pOutputBuffer) return;
    m_pOutputBuffer->DetachColorTexture();
    m_pOutputBuffer->Bind();
}

void CLumora3DRender2_Main::RenderFrame(float fAspect)
{
    const int w = m_info.width, h = m_info.height;
    bool bShown = false, bActive = false, bQuiet = false;
    // Every change a caller makes wakes the loop: a woken frame is drawn.
    const uint64_t nWakes = m_nWakes.load();
    const bool bWoken = nWakes != m_nWakesSeen;
    m_nWakesSeen = nWakes;
    if (m_nQuietFrames >= kQuietFramesBeforeRest && !bWoken) {
        m_lockRender.Lock();
        m_lockInner.Lock();
        bQuiet = IsQuietFrame();
        // A caption stood by rests until it is taken: its motion, stepping
        // in real time, must not count the rest and leap on its first frame.
        if (bQuiet)
            for (auto* p : m_pScenes)
                if (p) p->RestTiming();
        m_lockInner.Unlock();
        m_lockRender.Unlock();
        if (bQuiet) {
            // The previews show their last frame again on their own; the
            // make thread has the room a frame would take.
            m_evMakeWait.SetEvent();
            // A wake counted before the reset is seen now, one after it
            // sets the event again.
            m_evWake.ResetEvent();
            if (m_nWakes.load() == m_nWakesSeen) m_evWake.Wait(kRestMs);
            return;
        }
    }
    {
        CWatchLap lapLoop(m_watches[kR2WatchLoop]);
        m_evFrameDone.ResetEvent();
        m_evOddFrame.ResetEvent();
        m_evMakeWait.ResetEvent();
        // Reset before anything of the frame is read: a wake given from
        // here on (during or after the frame) leads to one more frame.
        m_evWake.ResetEvent();
        {
            CWatchLap lap(m_watches[kR2WatchBefor]);
            KwGLMakeCurrent(nullptr, nullptr);
            m_lockRender.Lock();
            m_lockInner.Lock();
        }
        bQuiet = IsQuietFrame();
        if (bWoken || !bQuiet) m_nQuietFrames = 0;
        {
            CWatchLap lap(m_watches[kR2WatchStep]);
            KwGLMakeCurrent(nullptr, m_hSceneRC);
            if (m_pSceneBuffer) m_pSceneBuffer->Bind();
            for (auto* p : m_pScenes)
                if (p) p->UpdateFrame();
        }
        {
            CWatchLap lap(m_watches[kR2WatchMPlayer]);
            for (auto* p : m_pScenes) {
                if (!p) continue;
                p->mRenderLocker.Lock();
                UpdateFrame_MPlayer(p->GetRenderedRoot());
                Play_MPlayer(p->GetRenderedRoot());
                p->mRenderLocker.Unlock();
            }
        }
        {
            CWatchLap lap(m_watches[kR2WatchScene]);
            glPushAttrib(kAllAttribs);
            for (auto* p : m_pScenes) {
                if (!p) continue;
                glViewport(0, 0, w, h);
                // A single-sample picture is drawn straight into the frame
                // texture: the copy would move the same pixels.
                const GLuint nFrameTexture = p->GetFrameTexture();
                const bool bDirect = nFrameTexture && m_pSceneBuffer && Ren2ShortensPasses() &&
                                     m_pSceneBuffer->BindColorTexture(nFrameTexture);
                p->DrawScene(fAspect, -1, -1, 1, 1);
                if (bDirect) {
                    m_pSceneBuffer->DetachColorTexture();
                    if (!p->IsFrameTextureCurrent()) {
                        // The state the copy leaves, which the next scene
                        // control draws from.
                        glEnable(GL_TEXTURE_2D);
                        glBindTexture(GL_TEXTURE_2D, 0);
                    }
                } else if (const GLuint nTexture = p->GetFrameTexture(); nTexture && !p->IsFrameTextureCurrent()) {
                    // A multisampled picture goes into the texture in one
                    // pass, without the resolve buffer's copy.
                    if (m_pSceneBuffer && Ren2ShortensPasses() && m_pSceneBuffer->ResolveInto(nTexture)) {
                        // The state the copy leaves, which the next scene
                        // control draws from.
                        glEnable(GL_TEXTURE_2D);
                        glBindTexture(GL_TEXTURE_2D, 0);
                    } else {
                        if (m_pSceneBuffer) m_pSceneBuffer->BindPictureForRead();
                        CopyPictureInto(nTexture, w, h);
                        if (m_pSceneBuffer) m_pSceneBuffer->Bind();
                    }
                }
            }
        }
        {
            CWatchLap lap(m_watches[kR2WatchDoCapture]);
            for (auto* p : m_pScenes) {
                if (!p) continue;
                glViewport(0, 0, w, h);
                p->DrawCapture(fAspect, -1, -1, 1, 1);
            }
            // An error of the capture must not reach the composition.
            glGetError();
            glPopAttrib();
            KwGLMakeCurrent(nullptr, m_hOutputRC);
            if (m_pOutputBuffer) m_pOutputBuffer->Bind();
        }
        {
            CWatchLap lap(m_watches[kR2WatchRender]);
            glPushAttrib(kAllAttribs);
            for (auto* p : m_pRenders) {
                if (!p) continue;
                glViewport(0, 0, w, h);
                p->DrawFrame();
                // A composition drawn over the output buffer replaces
                // whatever an output drew there.
                const bool bInBack = p->IsBackTextureCurrent() || p->DrewIntoBackTexture();
                if (!bInBack) m_pOutputBufferDrawnBy = nullptr;
                if (const GLuint nBack = p->GetBackTexture()) {
                    if (p->DrewIntoBackTexture()) {
                        // The state the copy leaves, which the next
                        // render control draws from.
                        glEnable(GL_TEXTURE_2D);
                        glBindTexture(GL_TEXTURE_2D, 0);
                    } else if (!p->IsBackTextureCurrent()) {
                        if (m_pOutputBuffer) m_pOutputBuffer->BindPictureForRead();
                        CopyPictureInto(nBack, w, h);
                        if (m_pOutputBuffer) m_pOutputBuffer->Bind();
                    }
                    p->FlipFrameTexture();
                }
                if (p->IsShowing()) bShown = true;
            }
            glPopAttrib();
        }
        {
            CWatchLap lap(m_watches[kR2WatchOutputAll]);
            glEnable(GL_TEXTURE_2D);
            for (auto* p : m_pOutputs) {
                if (!p || !p->IsDrawEnabled()) continue;
                const bool bPreview = dynamic_cast<Vyr3DR2_PreviewCtrl_Entry*>(p) != nullptr;
                const bool bHW = !bPreview && dynamic_cast<Vyr3DR2_HWCtrl_Entry*>(p) != nullptr;
                CStopWatchEntity* pKindWatch = bPreview ? &m_watches[kR2WatchPreview]
                                               : bHW    ? &m_watches[kR2WatchHWOutput]
                                                        : nullptr;
                if (pKindWatch) pKindWatch->StartMeasure();
                p->PrepareFrame();
                glViewport(0, 0, w, h);
                const int nPasses = p->GetPassCount();
                for (int t = 0; t < nPasses; ++t) {
                    if (bHW) m_watches[kR2WatchHWDraw].StartMeasure();
                    p->SetBufferHoldsLastDraw(m_pOutputBufferDrawnBy == p && m_nOutputBufferPass == t);
                    const int bFrame = p->Draw(t);
                    if (bHW) m_watches[kR2WatchHWDraw].StopMeasure();
                    // A pass without a frame may have drawn part of one.
                    m_pOutputBufferDrawnBy = bFrame ? p : nullptr;
                    m_nOutputBufferPass = t;
                    if (!bFrame) continue;
                    if (bHW) m_watches[kR2WatchHWPutFrame].StartMeasure();
                    p->PutFrame(&m_bRenderStop, t);
                    KwGLMakeCurrent(nullptr, m_hOutputRC);
                    if (m_pOutputBuffer) m_pOutputBuffer->Bind();
                    if (bHW) m_watches[kR2WatchHWPutFrame].StopMeasure();
                }
                if (pKindWatch) pKindWatch->StopMeasure();
                bActive = true;
            }
            if (m_nFrameCount.load() % 2 == 1) {
                m_evOddFrame.SetEvent();
                m_evMakeWait.SetEvent();
            }
            glFlush();
        }
        {
            CWatchLap lap(m_watches[kR2WatchAfter]);
            ClearStepFlags_MPlayer();
            m_nFrameCount.fetch_add(1);
            if (bQuiet) ++m_nQuietFrames;
            m_lockInner.Unlock();
            m_lockRender.Unlock();
            m_evFrameDone.SetEvent();
        }
    }
    // Without an active output the loop paces itself: 16 ms while a render
    // control shows something, else until woken. Outputs pace it otherwise.
    if (!bActive && !m_bRenderStop) {
        // Asleep until woken, the loop wants no room from a mesh build.
        if (!bShown) m_evMakeWait.SetEvent();
        m_evWake.Wait(bShown ? 16 : INFINITE);
    }
}

bool CLumora3DRender2_Main::IsQuietFrame()
{
    const auto isOwn = [this](CVyr3DR2_RenderCtrl* pLayer) {
        for (CVyr3DR2_RenderCtrl_Entry* p : m_pRenders)
            if (p && static_cast<CVyr3DR2_RenderCtrl*>(p) == pLayer) return true;
        return false;
    };
    bool bPreviews = false;
    for (auto* p : m_pOutputs) {
        if (!p || !p->IsDrawEnabled()) continue;
        // A board line or a capture takes every frame.
        const auto* pPreview = dynamic_cast<Vyr3DR2_PreviewCtrl_Entry*>(p);
        if (!pPreview) return false;
        for (int n = 0; n < CVyr3DR2_OutputCtrl_Entry::kLayers; ++n)
            if (CVyr3DR2_RenderCtrl* pLayer = pPreview->GetLayer(n); pLayer && !isOwn(pLayer)) return false;
        bPreviews = true;
    }
    // Without any output the loop rests already.
    if (!bPreviews) return false;
    // A picture marked still draws what it drew: only a change wakes it.
    for (auto* p : m_pScenes)
        if (p && p->IsShowing() && !p->IsStillPicture()) return false;
    for (auto* p : m_pRenders)
        if (p && ((p->IsShowing() && !p->IsShowingOnlyStill()) || p->GetSceneChange(0).nCountdown.load() >= 0 ||
                  p->GetSceneChange(1).nCountdown.load() >= 0))
            return false;
    return true;
}

void CLumora3DRender2_Main::RenderExit()
{
    // No waiter on a frame may hang once the loop has ended.
    m_evOddFrame.SetEvent();
    m_evMakeWait.SetEvent();
    m_evFrameDone.SetEvent();
    KwGLMakeCurrent(nullptr, nullptr);
    if (m_bQglMade) {
        qglReleaseRender();
        m_bQglMade = false;
    }
    if (m_hSceneRC) {
        if (m_pSceneBuffer && KwGLMakeCurrent(nullptr, m_hSceneRC)) m_pSceneBuffer->Destroy();
        KwGLMakeCurrent(nullptr, nullptr);
        KwGLDeleteContext(m_hSceneRC);
        m_hSceneRC = nullptr;
    }
    m_pSceneBuffer.reset();
    if (m_hOutputRC) {
        if (m_pOutputBuffer && KwGLMakeCurrent(nullptr, m_hOutputRC)) m_pOutputBuffer->Destroy();
        KwGLMakeCurrent(nullptr, nullptr);
        KwGLDeleteContext(m_hOutputRC);
        m_hOutputRC = nullptr;
    }
    m_pOutputBuffer.reset();
    if (m_hRC) KwGLDeleteContext(m_hRC);
    m_hRC = nullptr;
    // The window's surface belongs to the window.
    m_hDC = nullptr;
    m_nSceneSamples = -1;
}

// ---- make thread ----

void CLumora3DRender2_Main::ThreadMake()
{
    MakeStartUp();
    for (;;) {
        KwGLMakeCurrent(nullptr, nullptr);
        // A stop that came during a pass may have had its request reset by
        // the pass that ended the pending count: the flag is looked at
        // before each wait too, or the thread would never end.
        if (m_bMakeStop) break;
        m_evMakeRequest.Wait(INFINITE);
        if (m_bMakeStop) break;
        MakePass();
    }
    MakeExit();
}

void CLumora3DRender2_Main::MakeStartUp()
{
    m_evReady.Wait(INFINITE);
    m_hMakeRC = KwGLCreateContext(m_hDC, m_hRC);
    KwGLMakeCurrent(m_hDC, m_hMakeRC);
    if (!m_pBinding->make || m_pBinding->make(m_pBinding.get()) == 0)
        m_pRecoder->SetInitError(u"CLumora3DRender2_Main::thread_make", u"MakeMesh_Plugins error", errno, this);
    // A failed build leaves its program 0.
    m_nOutputProgram = Create_InterlaceCvk_GLSL(1);
    m_nInterlaceProgram = Create_InterlaceCvk_GLSL(0);
    m_nInterlaceProgram2 = Create_InterlaceCvk_GLSL(0);
    m_nSceneChangeProgram = Create_SceneChange_GLSL();
    static_assert(std::extent_v<decltype(m_nSceneChangeTypePrograms)> == kRen2SceneChangeTypes);
    for (int n = 1; n < kRen2SceneChangeTypes; ++n) m_nSceneChangeTypePrograms[n] = Ren2BuildSceneChangeProgramOf(n);
    static_assert(std::extent_v<decltype(m_nOutputFormatPrograms)> == kRen2OutputFormats);
    for (int n = 0; n < kRen2OutputFormats; ++n)
        for (int bKey = 0; bKey < 2; ++bKey) m_nOutputFormatPrograms[n][bKey] = Ren2BuildOutputProgramOf(n, bKey);
    InitGL_MPlayer();
    glFinish();
    // Requests queued before the thread ran are not done yet: their waiters
    // (and the render thread's start-up) wake after the pass that ends them.
    m_lockMake.Lock();
    if (m_nPending == 0) m_evMakeDone.SetEvent();
    m_lockMake.Unlock();
}

void CLumora3DRender2_Main::MakePass()
{
    const int w = m_info.width, h = m_info.height;
    m_lockMake.Lock();
    {
        CWatchLap lap(m_watches[kR2WatchMakeLoop]);
        for (auto* p : m_pScenes) {
            if (!p) continue;
            KwGLMakeCurrent(m_hDC, m_hMakeRC);
            p->RunMakeRemoveMesh(m_hDC, w, h);
        }
        for (auto* p : m_pRenders) {
            if (!p) continue;
            KwGLMakeCurrent(m_hDC, m_hMakeRC);
            p->RunTextureRequest();
        }
        for (auto* p : m_pOutputs) {
            if (!p) continue;
            KwGLMakeCurrent(m_hDC, m_hMakeRC);
            p->RunRequest(m_hDC, m_hMakeRC, w, h);
        }
        if (m_nPending > 0 && --m_nPending == 0) {
            m_evMakeRequest.ResetEvent();
            m_evMakeDone.SetEvent();
        }
    }
    m_lockMake.Unlock();
}

void CLumora3DRender2_Main::MakeExit()
{
    KwGLMakeCurrent(m_hDC, m_hMakeRC);
    if (!m_pBinding->release || m_pBinding->release(m_pBinding.get()) == 0)
        m_pRecoder->SetInitError(u"CLumora3DRender2_Main::thread_make", u"ReleaseMesh_Plugins error", errno, this);
    ReleaseGL_MPlayer();
    for (auto* pProgram : {&m_nOutputProgram, &m_nInterlaceProgram, &m_nInterlaceProgram2})
        if (const GLuint n = pProgram->exchange(0); n && Lm3dGl().glDeleteProgram) Lm3dGl().glDeleteProgram(n);
    if (const GLuint n = m_nSceneChangeProgram.exchange(0); n && Lm3dGl().glDeleteProgram) Lm3dGl().glDeleteProgram(n);
    for (auto& program : m_nSceneChangeTypePrograms)
        if (const GLuint n = program.exchange(0); n && Lm3dGl().glDeleteProgram) Lm3dGl().glDeleteProgram(n);
    for (auto& programs : m_nOutputFormatPrograms)
        for (auto& program : programs)
            if (const GLuint n = program.exchange(0); n && Lm3dGl().glDeleteProgram) Lm3dGl().glDeleteProgram(n);
    DeleteFixedOutputPrograms();
    // Programs made by the builders are deleted here.
    m_nOutputProgram = 0;
    m_nInterlaceProgram = 0;
    m_nInterlaceProgram2 = 0;
    m_nSceneChangeProgram = 0;
    KwGLMakeCurrent(nullptr, nullptr);
    if (m_hMakeRC) KwGLDeleteContext(m_hMakeRC);
    m_hMakeRC = nullptr;
}
