// The preview frame loop, the scene pass with its overlays, the channel
// capture and the paced swap. Everything here runs on the render thread
// with its main context current (or, for the draws, a test's thread with
// a context of its own).
//
// The offscreen pbuffer of the composed passes and the capture pbuffer
// are framebuffer objects on the main context; the preview windows 1-3
// get contexts of their own on their window surfaces.

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DebugOutput.h"
#include "platform/Format.h"
#include "platform/MessageTarget.h"
#include "platform/gl/KwGLStroke.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DSceneRender.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DRender/OutputShaders.h"
#include "scene3d/Lumora3DRender/RenderModule.h"
#include "scene3d/Lumora3DRender/Vyr3DRender.h"
#include "scene3d/Lumora3DRender2/kit/R2FrameBuffer.h"
#include "scene3d/Lumora3DRender2/kit/RenderGL.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// DrawScene and the overlay calls hand these on as elements 0, 2, 1, 3 to SetFrustum, so a change
// of their order here has to be followed there.
constexpr float kView[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
// 16:9, that is 1920 / 1080. The composed passes use it in place of m_info.aspect, because their
// picture is drawn at 1920 x 1080 whatever the window's shape.
constexpr float kWide = 1.7777778f;

// The frame-rate state of the four channel indices, process-wide.
struct FPS_STATE {
    // Starts full, so that the first counting DrawFps takes its measuring branch and sets the
    // stamp that the next 60 frames are timed from.
    std::atomic<int> nCount {60};
    int64_t nStamp = 0;
    std::u16string strText;
};
FPS_STATE s_fps[CVyr3DRender::kChannels];
// Held wherever a text is read or written: the render thread replaces the string in DrawFps while
// GetFpsText may copy it for a caller elsewhere.
std::mutex s_csFps;

// The paced presents' toggle, process-wide.
std::atomic<int> s_nPaceToggle {0};

// Read once per capture in CaptureChannel. Auto converts on the CPU under a software GL and with
// the shader otherwise; without a usable program the CPU converts whatever is set here.
std::atomic<int> s_nCaptureRoute {CVyr3DRender::kCaptureRouteAuto};

// The bytes of one colour channel c under alpha a in colour mode 1 or 2.
uint8_t ConvertedChannel(int c, int a, int nColourMode)
{
    // Alpha 0 has nothing to divide by, so the channel stays as it is. Otherwise c / a is cut at
    // 1, because blending can leave a colour above its alpha. Example: c = 64 under a = 128 gives
    // 0.5, 127.5 and so 128 in mode 1; c = a = 128 gives 1.0 and so 235 in mode 2, where a zero
    // channel becomes 16.
    double v = c / 255.0;
    if (a > 0) v = std::min(1.0, double(c) / double(a));
    if (nColourMode == 2) v = v * 219.0 / 255.0 + 16.0 / 255.0;
    return uint8_t(std::lround(v * 255.0));
}

// Every channel under every alpha, per colour mode 1 and 2: a picture's
// conversion is one look-up per channel.
const uint8_t* ConversionTable(int nColourMode)
{
    // Filled once, on first use; the language makes that start-up safe against a second thread
    // arriving meanwhile. The 128 KB live on the heap, so they do not burden the stack of the
    // thread that builds them.
    static const auto s_tables = [] {
        auto p = std::make_unique<std::array<uint8_t, 2 * 256 * 256>>();
        for (int nMode = 1; nMode <= 2; ++nMode)
            for (int a = 0; a < 256; ++a)
                for (int c = 0; c < 256; ++c)
                    (*p)[size_t(nMode - 1) * 65536 + size_t(a) * 256 + size_t(c)] = ConvertedChannel(c, a, nMode);
        return p;
    }();
    // The mode must be 1 or 2, since it selects one of two blocks of 65536 bytes. Within a block
    // the alpha picks a row of 256: mode 2 with alpha 128 starts at 65536 + 32768 = 98304.
    return s_tables->data() + size_t(nColourMode - 1) * 65536;
}

void UseProgram(unsigned nProgram)
{
    // A context without program entry points makes this do nothing, so callers can switch programs
    // without asking first.
    if (Lm3dGl().glUseProgram) Lm3dGl().glUseProgram(nProgram);
}

void BindDefaultFramebuffer()
{
    if (Lm3dGl().glBindFramebufferEXT) Lm3dGl().glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// What a scene's draw left bound in this context (its program, its
// textures, its buffers) is let go: the worker deletes a scene's GL
// objects in the share group once it is no longer displayed, and an
// object deleted there while still bound here is freed by this context's
// next bind, under this thread, from what the worker's context owned.
void DropSceneBindings()
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    UseProgram(0);
    if (gl.glActiveTextureARB) {
        // Counts down so that unit 0 is the active one afterwards; the plain glBindTexture calls
        // that follow a scene's draw rely on it.
        for (int i = 7; i >= 0; --i) {
            gl.glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + i));
            glBindTexture(GL_TEXTURE_2D, 0);
        }
    } else {
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    if (gl.glBindBuffer) {
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

// Lighting off, front materials black.
void MaterialsOff()
{
    glDisable(GL_LIGHTING);
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, black);
    glMaterialfv(GL_FRONT, GL_SPECULAR, black);
}

// Projection of the overlays with the aspect; model-view pushed, reset and
// moved onto the plane z = -100; the overlays' GL state.
void BeginOverlayPlane(float fAspect)
{
    CVyr3DRender::SetFrustum(kView[0], kView[2], kView[1], kView[3], fAspect);
    glMatrixMode(GL_MODELVIEW);
    // The matching glPopMatrix is the caller's, after it has drawn on the plane.
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -100.0f);
    glEnable(GL_DEPTH_TEST);
    MaterialsOff();
    glEnable(GL_BLEND);
    Lm3dApplyStandardBlend();
}

void Line(float x1, float y1, float z1, float x2, float y2, float z2)
{
    glVertex3f(x1, y1, z1);
    glVertex3f(x2, y2, z2);
}

void Rectangle(float l, float b, float r, float t)
{
    glBegin(GL_LINE_LOOP);
    glVertex3f(l, b, 0.0f);
    glVertex3f(r, b, 0.0f);
    glVertex3f(r, t, 0.0f);
    glVertex3f(l, t, 0.0f);
    glEnd();
}

void ClearWith(float r, float g, float b, float a)
{
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The state of the capture's full-screen conversion pass, which the
// thread draws on from after a capture, converted on the CPU or not.
void SetConversionPassState()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // Blending is switched on but its function is left to the caller: the shader route sets a
    // plain replace, the CPU route the standard blend.
    glEnable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

} // namespace

// Turns elapsed milliseconds into whole steps of 16 ms and carries the rest over to the next call.
// Example: a remainder of 5 and 33 ms elapsed make 38, so 2 steps are due and 6 ms stay in
// nRemainder. A short pass can give 0 steps.
int RealTimeStepCount(int& nRemainder, int& nElapsed)
{
    // 14 to 18 ms count as exactly one step. At a steady 17 ms the odd millisecond would otherwise
    // add up to an extra step after 16 passes, seen as a jump. The snapped value goes back to the
    // caller through the reference.
    if (std::abs(nElapsed - 16) <= 2) nElapsed = 16;
    const int nTotal = nRemainder + nElapsed;
    const int nCount = nTotal / 16;
    nRemainder = nTotal - 16 * nCount;
    return nCount;
}

// Runs from 0 when all frames remain to 1 when none do: 15 remaining of 60 gives 0.75. A
// transition without length counts as finished, which also avoids the division by zero.
float TransitionProgress(int nRemaining, int nTotal)
{
    if (nTotal <= 0) return 1.0f;
    return 1.0f - float(nRemaining) / float(nTotal);
}

// Converts in place and leaves the alpha byte as it was. Modes below 1 are a plain copy, so
// nothing is touched; modes above 2 are treated as 2, because the table holds no others.
void CaptureConvertOnCpu(uint8_t* pBGRA, size_t nPixels, int nColourMode)
{
    if (nColourMode < 1) return;
    const uint8_t* pTable = ConversionTable(std::min(nColourMode, 2));
    for (uint8_t* p = pBGRA; p != pBGRA + nPixels * 4; p += 4) {
        // The pixel's own alpha selects the row, so its three colours need one look-up each and no
        // division.
        const uint8_t* pUnder = pTable + size_t(p[3]) * 256;
        p[0] = pUnder[p[0]];
        p[1] = pUnder[p[1]];
        p[2] = pUnder[p[2]];
    }
}

// GL reads rows from the bottom up while the destination starts with the top line: with 1080 rows,
// row 0 is taken from source row 1079. The two buffers must not overlap. Each row is converted
// right after its copy, while it is still in the cache.
void CaptureRowsTopFirst(const uint8_t* pBottomFirst, uint8_t* pTop, int nWidth, int nHeight, int nColourMode)
{
    const size_t nRow = size_t(nWidth) * 4;
    for (int y = 0; y < nHeight; ++y) {
        uint8_t* pRow = pTop + size_t(y) * nRow;
        std::memcpy(pRow, pBottomFirst + size_t(nHeight - 1 - y) * nRow, nRow);
        CaptureConvertOnCpu(pRow, size_t(nWidth), nColourMode);
    }
}

void CVyr3DRender::SetCaptureRouteForTest(CaptureRoute route) { s_nCaptureRoute = route; }

// ---- the loop ----

bool CVyr3DRender::AllChannelsIdle()
{
    // A channel that is not in both request modes runs freely, so the loop may not sleep for it.
    // Requested steps and draws are not looked at here: the loop goes on to wait on m_evRequest
    // without a time limit, so whoever posts a request, or the stop, has to set that event.
    std::lock_guard lock(m_csWindow);
    for (const CHANNEL& c : m_channels) {
        if (!c.bInUse) continue;
        if (!c.bRequestStep || !c.bRequestDraw || c.pCapture.load()) return false;
    }
    return true;
}

// A pass holds m_csPass and takes m_csWindow and m_csRender inside it. Code that takes one of
// those two first and then asks for m_csPass can deadlock with this thread.
int CVyr3DRender::thread_LoopPreview(THREAD_RECORD& r)
{
    // Without GL nothing can be drawn: the loop only waits for its stop.
    if (!m_hMain) {
        WaitForStop();
        return 0;
    }
    m_nFrequency = KwClock().QueryPerformanceFrequency();
    int64_t nStamp = KwClock().QueryPerformanceCounter();
    m_nRealTimeRemainder = 0;
    m_nFrame = 0;
    m_bCapturesServed = true;
    TakeMainContextWork(true);
    while (!m_bStopRender.load()) {
        bool bWaited = false;
        if (AllChannelsIdle()) {
            m_evRequest.Wait(INFINITE);
            // One wake-up can stand for several requests: the pass that follows looks at the
            // request fields of every output channel, not at how often the event was set.
            m_evRequest.ResetEvent();
            bWaited = true;
            if (m_bStopRender.load()) break;
        }
        if (m_nFrame % 120 == 0) UpdateVideoMemory();
        const int64_t nNow = KwClock().QueryPerformanceCounter();
        // Whole milliseconds since the last stamp. PreviewChannel may move nStamp forward when a
        // channel stands still, so that its pause is not made up for later.
        int nElapsed = m_nFrequency > 0 ? int((nNow - nStamp) * 1000 / m_nFrequency) : 0;
        nStamp = nNow;
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) break;
            DispatchMessage(&msg);
        }
        // The pass's GL work, under the lock that a scene's release and a
        // change of the displayed roots take (messages are dispatched
        // before it: a handler may change a scene).
        std::unique_lock pass(m_csPass);
        // Lets threads that have announced themselves go first. The loop drops the lock at the end
        // of a pass and would take it again almost at once, which could keep a waiting scene
        // release out for a long time.
        m_cvPass.wait(pass, [this] { return m_nPassWaiters.load() == 0; });
        // Has to come before the context is made current, because it may exchange r.hDC for the
        // window's new surface.
        FollowWindowSurfaces(r);
        KwGLMakeCurrent(r.hDC, m_hMain);
        RunMainContextWork();
        int nOn = 0;
        for (const CHANNEL& c : m_channels) nOn += c.bOutput ? 1 : 0;
        // A single output channel without a level monitor is drawn straight into the main window,
        // saving the offscreen copy and the compose. With no output channel the pass is not direct
        // either, so ComposeWindows still clears and presents the windows.
        const bool bDirect = nOn == 1 && !m_info.hLevelMonitorWnd;
        for (int n = 0; n < kChannels; ++n) {
            if (!m_channels[n].bOutput) continue;
            PreviewChannel(r, n, bDirect, bWaited, nElapsed, nStamp);
        }
        if (!bDirect) ComposeWindows(r);
        // A level-monitor background handed over waits for this thread on
        // every pass, direct ones included.
        m_levelMonitor.MakeBackground();
        CheckGlErrorToRing();
    }
    TakeMainContextWork(false);
    // Lowered before the final sweep. In the opposite order a capture posted between the sweep and
    // the flag would find nobody to answer it.
    m_bCapturesServed = false;
    FinishCaptures();
    return 0;
}

void CVyr3DRender::FinishCaptures()
{
    // A capture posted while the loop ended is answered untouched.
    for (int n = 0; n < kChannels; ++n)
        if (TakeCapture(n)) m_evCaptureDone.SetEvent();
}

void CVyr3DRender::BuildDrawContext(DrawContext& context, int nWidth, int nHeight, int nChannel)
{
    context = DrawContext {};
    for (int32_t& nFlag : context.anColorMask) nFlag = 1;
    context.nWidth = nWidth;
    context.nHeight = nHeight;
    // A channel outside the range leaves the movie table empty. CaptureChannel relies on that and
    // fills the table itself, because DisplayedRoot takes m_csRender, which ServeCapture already
    // holds at that point.
    if (nChannel >= 0 && nChannel < kChannels) FillMovieTable(DisplayedRoot(nChannel), context);
}

CVyr3DScene* CVyr3DRender::DisplayedRoot(int nChannel)
{
    // The lock covers just the reading of the pointer. What keeps the scene alive afterwards is
    // m_csPass, held by the loop for the whole pass.
    std::lock_guard render(m_csRender);
    return m_channels[nChannel].pRoot;
}

// One channel's share of a pass in a fixed order: step the scene, draw it if a draw is due, then
// serve a capture. A capture therefore shows the state just stepped, and since it draws the scene
// itself it works even when the preview draw was skipped.
void CVyr3DRender::PreviewChannel(THREAD_RECORD& r, int n, bool bDirect, bool bWaited, int& nElapsed,
                                  int64_t& nStamp)
{
    CHANNEL& c = m_channels[n];
    if (bDirect) BindDefaultFramebuffer();
    else if (m_pOffscreen) m_pOffscreen->Bind();
    // Stepping.
    if (c.bRequestStep && c.nRequestedSteps.load() == 0) {
        // A channel waiting for its next requested step lets no time pass; moving the stamp keeps
        // the pause from turning into a burst of real-time steps.
        nStamp = KwClock().QueryPerformanceCounter();
    } else {
        c.evStepsDone.ResetEvent();
        // Takes all requested steps at once and leaves zero, so a request that arrives from here
        // on is kept for the next pass instead of being overwritten.
        int nCount = c.nRequestedSteps.exchange(0);
        // Without a request the channel runs freely: by the clock in real-time mode, where the
        // count may be 0, and by one step per pass otherwise.
        if (nCount <= 0) nCount = m_bRealTime ? RealTimeStepCount(m_nRealTimeRemainder, nElapsed) : 1;
        StepScene(n, nCount);
        CVyr3DScene* pRoot = DisplayedRoot(n);
        for (int k = 0; k < nCount; ++k) {
            AdvanceSceneMovies(pRoot);
            // A channel stepped on request uploads its movie pictures at each step. A free-running
            // one does so here only from its third step on (k = 2); for one or two steps the
            // upload after the loop is enough.
            if (k > 1 || c.bRequestStep) UpdateSceneMovieTextures(pRoot);
        }
        c.evStepsDone.SetEvent();
    }
    // Outside the branch above, so the movie textures are brought up to date even on a pass that
    // stepped nothing.
    UpdateSceneMovieTextures(DisplayedRoot(n));
    if (m_bRealTime) WaitSceneReady(n);
    // A channel that draws on request needs one pending, the others draw on each pass;
    // bRenderEnabled can stop both.
    const bool bRender = (!c.bRequestDraw || c.bDrawRequested.load()) && c.bRenderEnabled;
    if (!bRender) {
        // A pass with a capture to take has its work; it does not sleep.
        if (!bWaited && !c.pCapture.load()) Sleep(1);
    } else {
        c.pWatch->StartMeasure();
        c.evRendered.ResetEvent();
        DrawContext context;
        // Built before the render lock is taken, because BuildDrawContext locks m_csRender itself
        // through DisplayedRoot.
        BuildDrawContext(context, bDirect ? r.nWidth : 1920, bDirect ? r.nHeight : 1080, n);
        std::unique_lock render(m_csRender);
        const auto bg = m_info.bg;
        if (bDirect) {
            if (m_aViewport[2] > 0 && m_aViewport[3] > 0)
                glViewport(m_aViewport[0], m_aViewport[1], m_aViewport[2], m_aViewport[3]);
            else glViewport(0, 0, r.nWidth, r.nHeight);
            // The picture is premultiplied, so the background is too: red 1.0 at alpha 0.5 is
            // cleared to 0.5.
            ClearWith(bg.r * bg.a, bg.g * bg.a, bg.b * bg.a, bg.a);
        } else {
            glViewport(0, 0, 1920, 1080);
            // Cleared to nothing: ComposeWindows puts the background under the layers, and
            // clearing to it here would lay it down a second time.
            ClearWith(0.0f, 0.0f, 0.0f, 0.0f);
        }
        // The thread's very first frame leaves the draw request standing.
        if (m_nFrame != 0) c.bDrawRequested = 0;
        ApplyTrackingData(n, &context);
        if (bDirect) {
            DrawUnderlayAndGuides(n, kView);
            DrawScene(n, kView, m_info.aspect, -1, context);
            DropSceneBindings();
            DrawOverlayImage(n, kView);
            DrawTextsAndFps(n, kView, m_info.aspect, 1);
            // Released before the swap, since Present may sleep for a good part of a frame and
            // other threads need the lock meanwhile.
            render.unlock();
            glFlush();
            ++m_nFrame;
            if (!KwGLSwapInterval(1)) OutputDebugStringA("failed wglSwapIntervalEXT\n");
            Present(1, r.hDC);
        } else {
            DrawScene(n, kView, kWide, -1, context);
            DropSceneBindings();
            render.unlock();
            glFlush();
            const unsigned nTexture = ChannelTexture(n);
            if (m_pOffscreen && nTexture) {
                // glCopyTexSubImage2D reads from the framebuffer bound for reading, so the
                // readable picture is bound for the copy and the drawing target put back after it.
                m_pOffscreen->BindPictureForRead();
                glBindTexture(GL_TEXTURE_2D, nTexture);
                glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1920, 1080);
                glBindTexture(GL_TEXTURE_2D, 0);
                m_pOffscreen->Bind();
            }
            ++m_nFrame;
        }
        c.pWatch->StopMeasure();
        c.evRendered.SetEvent();
    }
    CheckGlErrorToRing();
    if (c.pCapture.load()) ServeCapture(r, n);
}

// Answers the capture whether or not it could be drawn: without a usable buffer the destination
// stays untouched, but the request is still cleared and the event set, so the waiting caller is
// let go. The request is cleared before the event, so a caller that wakes finds its slot free.
void CVyr3DRender::ServeCapture(THREAD_RECORD& r, int n)
{
    {
        std::lock_guard render(m_csRender);
        RebuildCaptureBuffer(r);
        void* pDestination = m_channels[n].pCapture.load();
        if (m_pCaptureBuffer && m_pCaptureBuffer->IsMade()) {
            m_pCaptureBuffer->Bind();
            glViewport(0, 0, m_capture.nWidth, m_capture.nHeight);
            CaptureChannel(n, m_capture.nGroup, pDestination);
        }
        TakeCapture(n);
    }
    // The capture leaves its own buffer bound; later passes into a window expect the default one.
    BindDefaultFramebuffer();
    m_evCaptureDone.SetEvent();
}

void CVyr3DRender::RebuildCaptureBuffer(THREAD_RECORD& /*r*/)
{
    const int w = m_capture.nWidth, h = m_capture.nHeight;
    // The size is noted below even when no buffer could be made, so an empty or failed size is not
    // tried again at each capture, only after the size changes or ReleaseOffscreen has run.
    if (m_pCaptureBuffer && w == m_nCaptureBufferWidth && h == m_nCaptureBufferHeight) return;
    m_pCaptureBuffer = std::make_unique<CR2FrameBuffer>();
    m_nCaptureBufferWidth = w;
    m_nCaptureBufferHeight = h;
    if (w > 0 && h > 0) m_pCaptureBuffer->Create(w, h, m_nSamples);
    // The second capture context draws separate layers into a pbuffer of
    // the capture size.
    if (m_info.hCaptureWnd && m_info.captureShareFlag) {
        // The context goes before the surface it was made on. If the new surface or context cannot
        // be had, m_hCapture2 ends up null and DrawScene falls back to the ordinary Render.
        if (m_hCapture2) KwGLDeleteContext(m_hCapture2);
        if (m_pCaptureSurface) KwGLDestroySurface(m_pCaptureSurface);
        m_pCaptureSurface = KwGLCreatePbuffer(std::max(1, w), std::max(1, h), 1, m_nSamples);
        m_hCapture2 = m_pCaptureSurface ? KwGLCreateContext(m_pCaptureSurface, m_hMain) : nullptr;
    }
}

// ---- composing the preview windows ----

unsigned CVyr3DRender::ChannelTexture(int n)
{
    CHANNEL& c = m_channels[n];
    // Made on first use and kept until ReleaseOffscreen; 0 means there is none yet. The size comes
    // from the offscreen fields, so CreateOffscreen has to set those first. The storage is only
    // reserved here and has no defined content before the first copy.
    if (c.nTexture == 0) {
        GLuint nTexture = 0;
        glGenTextures(1, &nTexture);
        glBindTexture(GL_TEXTURE_2D, nTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_nOffscreenWidth, m_nOffscreenHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        c.nTexture = nTexture;
    }
    return c.nTexture;
}

void CVyr3DRender::CreateOffscreen()
{
    // The offscreen picture is 3840 x 2160 when m_pShd is set without m_pMio2, and 1920 x 1080 in
    // the other cases.
    const bool b4K = m_pShd && !m_pMio2;
    m_nOffscreenWidth = b4K ? 3840 : 1920;
    m_nOffscreenHeight = b4K ? 2160 : 1080;
    m_pOffscreen = std::make_unique<CR2FrameBuffer>();
    if (!m_pOffscreen->Create(m_nOffscreenWidth, m_nOffscreenHeight, m_nSamples))
        RenDbgLog().Printf(u"CreateOffscreen(): no framebuffer object of %dx%d", m_nOffscreenWidth, m_nOffscreenHeight);
    BindDefaultFramebuffer();
    for (int n = 0; n < kChannels; ++n)
        if (m_channels[n].bInUse) ChannelTexture(n);
    // A failed build leaves 0, and UseProgram(0) then draws the layers with the fixed pipeline.
    if (!m_nCompositeProgram) m_nCompositeProgram = BuildCompositeProgram();
}

void CVyr3DRender::AttachPreviewWindows()
{
    for (int i = 1; i < kWindows; ++i) {
        PREVIEW_WINDOW& w = m_windows[i];
        // A window that already has its context is passed over; one whose surface or context could
        // not be made keeps a null hRC and is tried again on the next compose. Window 0 is left
        // out because it belongs to the main context.
        if (!w.hWnd || w.hRC) continue;
        KwGLSurface* pSurface = KwGLGetWindowSurface(w.hWnd);
        if (!pSurface) continue;
        HGLRC hContext = KwGLCreateContext(pSurface, m_hMain);
        if (!hContext) continue;
        w.hDC = pSurface;
        w.hRC = hContext;
        // The clear values and the depth test are state of each context, so they are set with the
        // new one current. It stays current afterwards; ComposeWindows selects each window's
        // context itself.
        KwGLMakeCurrent(pSurface, hContext);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClearDepth(1.0);
        glClearStencil(0);
        glEnable(GL_DEPTH_TEST);
    }
}

void CVyr3DRender::FollowWindowSurfaces(THREAD_RECORD& r)
{
    std::lock_guard lock(m_csWindow);
    if (m_info.hMainWnd && r.hDC) {
        KwGLSurface* pSurface = KwGLGetWindowSurface(m_info.hMainWnd);
        // The window may have been given another surface since the last pass. The contexts stay
        // and only the surface they draw on is exchanged. m_pMainSurface and window 0 change with
        // it, because FeedLevelMonitor and ReleaseOffscreen make m_pMainSurface current.
        if (pSurface && pSurface != r.hDC) {
            r.hDC = pSurface;
            KwGLGetSurfaceSize(pSurface, &r.nWidth, &r.nHeight);
            m_pMainSurface = pSurface;
            m_windows[0].hDC = pSurface;
        }
    }
    for (int i = 1; i < kWindows; ++i) {
        PREVIEW_WINDOW& w = m_windows[i];
        if (!w.hWnd || !w.hRC) continue;
        if (KwGLSurface* pSurface = KwGLGetWindowSurface(w.hWnd)) w.hDC = pSurface;
    }
}

void CVyr3DRender::ReleaseOffscreen()
{
    // GL keeps a program that is still in use until it is replaced, so it is let go before the
    // deletes.
    UseProgram(0);
    if (m_nCompositeProgram && Lm3dGl().glDeleteProgram) Lm3dGl().glDeleteProgram(m_nCompositeProgram);
    m_nCompositeProgram = 0;
    if (m_nCvkProgram && Lm3dGl().glDeleteProgram) Lm3dGl().glDeleteProgram(m_nCvkProgram);
    m_nCvkProgram = 0;
    // Lets the next capture build its program again instead of taking the earlier attempt as
    // final.
    m_bCvkTried = false;
    {
        std::lock_guard lock(m_csWindow);
        for (int i = 1; i < kWindows; ++i) {
            PREVIEW_WINDOW& w = m_windows[i];
            if (w.hRC) KwGLDeleteContext(static_cast<HGLRC>(w.hRC));
            w.hRC = nullptr;
            w.hDC = nullptr;
        }
    }
    // One of the deleted window contexts may have been current. Framebuffer objects are not shared
    // between contexts, so the buffers below must be released with the context that made them.
    KwGLMakeCurrent(m_pMainSurface, m_hMain);
    for (CHANNEL& c : m_channels)
        if (c.nTexture) {
            glDeleteTextures(1, &c.nTexture);
            c.nTexture = 0;
        }
    if (m_nCaptureTexture) glDeleteTextures(1, &m_nCaptureTexture);
    m_nCaptureTexture = 0;
    m_nCaptureTextureWidth = m_nCaptureTextureHeight = 0;
    m_pOffscreen.reset();
    m_pCaptureBuffer.reset();
    m_pMonitorBuffer.reset();
    if (m_nMonitorPicture) glDeleteTextures(1, &m_nMonitorPicture);
    m_nMonitorPicture = 0;
    m_nCaptureBufferWidth = m_nCaptureBufferHeight = 0;
    if (m_hCapture2) KwGLDeleteContext(m_hCapture2);
    m_hCapture2 = nullptr;
    if (m_pCaptureSurface) KwGLDestroySurface(m_pCaptureSurface);
    m_pCaptureSurface = nullptr;
}

void CVyr3DRender::ComposeWindows(THREAD_RECORD& r)
{
    std::lock_guard lock(m_csWindow);
    KwGLMakeCurrent(r.hDC, m_hMain);
    BindDefaultFramebuffer();
    AttachPreviewWindows();
    int nPaced = 0;
    // Finds the highest window with a context and at least one layer; it alone is presented with
    // pacing and counts frames. With windows 0 and 2 showing layers, that is window 2. Pacing
    // every window would add up their waits and divide the frame rate.
    for (int i = kWindows - 1; i >= 0; --i) {
        const PREVIEW_WINDOW& w = m_windows[i];
        const bool bLayer = std::any_of(std::begin(w.aLayer), std::end(w.aLayer), [](int n) { return n >= 0; });
        if (w.hRC && bLayer) {
            nPaced = i;
            break;
        }
    }
    const auto bg = m_info.bg;
    for (int i = 0; i < kWindows; ++i) {
        PREVIEW_WINDOW& w = m_windows[i];
        if (!w.hRC) continue;
        KwGLSurface* pSurface = static_cast<KwGLSurface*>(w.hDC);
        KwGLMakeCurrent(pSurface, static_cast<HGLRC>(w.hRC));
        int nWidth = 0, nHeight = 0;
        KwGLGetSurfaceSize(pSurface, &nWidth, &nHeight);
        if (m_aViewport[2] > 0 && m_aViewport[3] > 0)
            glViewport(m_aViewport[0], m_aViewport[1], m_aViewport[2], m_aViewport[3]);
        else glViewport(0, 0, nWidth, nHeight);
        if (!KwGLSwapInterval(i == nPaced ? 1 : 0)) OutputDebugStringA("failed wglSwapIntervalEXT\n");
        ClearWith(bg.r * bg.a, bg.g * bg.a, bg.b * bg.a, bg.a);
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        Lm3dApplyStandardBlend();
        // Painted from layer 3 to layer 0 without a depth test, so layer 0 ends up on top.
        for (int nLayer = 3; nLayer >= 0; --nLayer) {
            const int ch = w.aLayer[nLayer];
            if (ch < 0 || ch >= kChannels || !m_channels[ch].bOutput) continue;
            // The layer number picks the underlay, guides, overlay, frame-rate state and
            // transition; channel ch supplies the picture.
            DrawUnderlayAndGuides(nLayer, kView);
            // DrawUnderlayAndGuides switches the depth test on, which could reject the full-screen
            // quads.
            glDisable(GL_DEPTH_TEST);
            TRANSITION& t = m_transitions[nLayer];
            const unsigned nTexture = m_channels[ch].nTexture;
            // Negative means no transition. With 30 frames in total the first draw has progress 0;
            // once nRemaining reaches 0 it is no longer lowered, and the end picture at progress 1
            // goes on being drawn until the field is set anew.
            if (t.nRemaining >= 0) {
                UseProgram(m_nCompositeProgram);
                DrawEffectTransition(&m_plugin, nTexture, t.nEffect, t.nVariant,
                                     TransitionProgress(t.nRemaining, t.nTotalFrames));
                UseProgram(0);
                if (t.nRemaining > 0) --t.nRemaining;
            } else {
                UseProgram(m_nCompositeProgram);
                DrawTextureFullScreen(nTexture);
                UseProgram(0);
            }
            DrawOverlayImage(nLayer, kView);
            DrawTextsAndFps(nLayer, kView, kWide, i == nPaced ? 1 : 0);
            glDisable(GL_DEPTH_TEST);
        }
        Present(i == nPaced ? 1 : 0, pSurface);
        if (w.hWnd && w.hWnd == m_info.hLevelSourceWnd) FeedLevelMonitor(w);
    }
    // FeedLevelMonitor and the windows leave other contexts or surfaces current, while the rest of
    // the pass expects the main one.
    KwGLMakeCurrent(r.hDC, m_hMain);
}

void CVyr3DRender::FeedLevelMonitor(const PREVIEW_WINDOW& w)
{
    CWaveformMonitor& m = m_levelMonitor;
    // Asks about the coming frame, hence the + 1. When the monitor does not step on it, it is fed
    // 0, which spares the compose and the wait of glFinish below.
    if (!m.m_hDC || !m.m_bSwitch.load() || !m.IsStepFrame(m.m_nFrameCount.load() + 1)) {
        m.FeedSource(0);
        return;
    }
    constexpr int kSize = CWaveformMonitor::kSize;
    // The monitor's framebuffer object belongs to the main context and cannot be used from the
    // window's context, which is current on entry.
    KwGLMakeCurrent(m_pMainSurface, m_hMain);
    if (!m_pMonitorBuffer) {
        m_pMonitorBuffer = std::make_unique<CR2FrameBuffer>();
        m_pMonitorBuffer->Create(kSize, kSize, 0);
        glGenTextures(1, &m_nMonitorPicture);
        glBindTexture(GL_TEXTURE_2D, m_nMonitorPicture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    if (!m_pMonitorBuffer->IsMade()) return;
    // The window's layers composed at the monitor's size, upside down so
    // that the copy holds the top line in row 0 as the monitor takes it.
    m_pMonitorBuffer->Bind();
    glViewport(0, 0, kSize, kSize);
    ClearWith(0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    Lm3dApplyStandardBlend();
    for (int nLayer = 3; nLayer >= 0; --nLayer) {
        const int ch = w.aLayer[nLayer];
        if (ch < 0 || ch >= kChannels || !m_channels[ch].bOutput) continue;
        UseProgram(m_nCompositeProgram);
        // The texture matrix turns t into 1 - t: the translation gives t - 1 and the scale negates
        // it, so 0 becomes 1 and 1 becomes 0. It is reset after the draw, because later textured
        // draws in this context would be turned over too.
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glScalef(1.0f, -1.0f, 1.0f);
        glTranslatef(0.0f, -1.0f, 0.0f);
        DrawTextureFullScreen(m_channels[ch].nTexture);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        UseProgram(0);
    }
    m_pMonitorBuffer->BindPictureForRead();
    glBindTexture(GL_TEXTURE_2D, m_nMonitorPicture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kSize, kSize);
    glBindTexture(GL_TEXTURE_2D, 0);
    BindDefaultFramebuffer();
    // The copy has to be complete before the monitor, which has a target of its own, samples the
    // texture.
    glFinish();
    if (m.FeedSource(m_nMonitorPicture)) m.DrawMonitor();
    KwGLMakeCurrent(m_pMainSurface, m_hMain);
}

// ---- presenting ----

void CVyr3DRender::RestartPacing() { m_nLastSwap = KwClock().QueryPerformanceCounter(); }

// Paced calls alternate. The first of a pair sleeps 17 ms; the second waits for what is left of
// 33.332 ms since m_nLastSwap, so two frames together keep about 60 per second. A null surface
// skips the swap but not the pacing.
void CVyr3DRender::Present(int bPaced, KwGLSurface* pSurface)
{
    if (!KwGLSwapInterval(1)) OutputDebugStringA("failed wglSwapIntervalEXT\n");
    if (pSurface) KwGLSwapBuffers(pSurface);
    if (!bPaced) return;
    // fetch_xor returns the old value: 0 marks the first call of a pair, and the toggle is then 1
    // for the second.
    if (s_nPaceToggle.fetch_xor(1) == 0) {
        Sleep(17);
        return;
    }
    const int64_t nFrequency = KwClock().QueryPerformanceFrequency();
    if (nFrequency <= 0) return;
    const int64_t nElapsedUs = (KwClock().QueryPerformanceCounter() - m_nLastSwap) * 1000000 / nFrequency;
    // Rounded up: two paced frames take at least 33.332 ms, never 33.
    const int64_t nRestUs = 33332 - nElapsedUs;
    // Example: 20000 us elapsed leave 13332, and (13332 + 999) / 1000 gives a sleep of 14 ms.
    if (nRestUs > 0) Sleep(DWORD((nRestUs + 999) / 1000));
    // Stamped after the sleep and from the present moment, so a late pair is not made up for by
    // shortening the next one.
    m_nLastSwap = KwClock().QueryPerformanceCounter();
}

// ---- the scene pass and the overlays ----

void CVyr3DRender::DrawScene(int nChannel, const float* pView, float fAspect, int nGroup, DrawContext& context)
{
    // Read without a lock, so the caller must hold m_csRender, as PreviewChannel and ServeCapture
    // do. A channel without a scene keeps its cleared picture.
    CVyr3DScene* pRoot = m_channels[nChannel].pRoot;
    if (!pRoot) return;
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    UseProgram(0);
    glEnable(GL_DEPTH_TEST);
    float view[4] = {pView[0], pView[1], pView[2], pView[3]};
    // The scene graph's projections take neither the stereo offset (b x
    // 0.0 is always 0) nor the view count.
    pRoot->SetLayerProjections(fAspect, view, &context, 1.0f, nullptr);
    pRoot->CaptureLayerModelViews(&context, nullptr);
    // RebuildCaptureBuffer makes this surface and context at a capture; until both exist, the
    // scene is drawn in the current context.
    if (m_info.captureShareFlag && m_pCaptureSurface && m_hCapture2)
        pRoot->RenderSeparateContext(nGroup, &context, m_pCaptureSurface, m_hCapture2);
    else pRoot->Render(nGroup, &context);
    // The flat pictures that follow are drawn without regard to their winding and could vanish
    // under culling.
    glDisable(GL_CULL_FACE);
}

void CVyr3DRender::DrawUnderlayAndGuides(int nIndex, const float* pView)
{
    const CHANNEL& c = m_channels[nIndex];
    // Plane units per pixel of a 1920 x 1080 frame, centred on the origin; the guide sizes below
    // are pixels multiplied by it.
    const float s = PixelScale();
    SetFrustum(pView[0], pView[2], pView[1], pView[3], m_info.aspect);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -100.0f);
    glEnable(GL_DEPTH_TEST);
    MaterialsOff();
    glEnable(GL_BLEND);
    Lm3dApplyStandardBlend();
    if (c.underlay.nTexture && c.underlay.bSwitch) DrawTextureFrameQuad(c.underlay.nTexture);
    // Keeps the underlay behind everything: neither the guides nor a scene drawn next can be
    // hidden by its depth.
    glClear(GL_DEPTH_BUFFER_BIT);
    const int nBits = c.nGuideBits;
    auto plain = [] {
        glDisable(GL_TEXTURE_2D);
        MaterialsOff();
    };
    if (nBits & 1) {
        plain();
        glColor3f(1.0f, 0.0f, 0.0f);
        glBegin(GL_LINES);
        Line(0, 0, 0, 100, 0, 0);
        Line(0, 0, 0, 0, 100, 0);
        Line(0, 0, 0, 0, 0, 100);
        glEnd();
    }
    if (nBits & 2) {
        plain();
        glColor3f(0.0f, 1.0f, 0.0f);
        // The frame's outline, with its left and bottom edges one pixel further in, at -959 and
        // -539.
        Rectangle(s - 960.0f * s, s - 540.0f * s, 960.0f * s, 540.0f * s);
    }
    if (nBits & 4) {
        plain();
        glColor3f(0.0f, 1.0f, 0.0f);
        // 1612 x 908 pixels, about 84 percent of the frame in each direction.
        Rectangle(-806.0f * s, -454.0f * s, 806.0f * s, 454.0f * s);
    }
    if (nBits & 8) {
        plain();
        glColor3f(0.0f, 1.0f, 0.0f);
        glBegin(GL_LINES);
        Line(-614.0f * s, 540.0f * s, 0, -614.0f * s, -540.0f * s, 0);
        Line(614.0f * s, 540.0f * s, 0, 614.0f * s, -540.0f * s, 0);
        glEnd();
    }
    if (nBits & 16) {
        glDisable(GL_LIGHTING);
        glColor3f(0.0f, 1.0f, 0.0f);
        // A cross of 56 pixels at the centre and one at the middle of each side of the 1612 x 908
        // rectangle.
        const float t = 28.0f * s, x = 806.0f * s, y = 454.0f * s;
        glBegin(GL_LINES);
        Line(-t, 0, 0, t, 0, 0);
        Line(0, -t, 0, 0, t, 0);
        Line(0, y - t, 0, 0, y + t, 0);
        Line(0, -y - t, 0, 0, -y + t, 0);
        Line(x - t, 0, 0, x + t, 0, 0);
        Line(-x - t, 0, 0, -x + t, 0, 0);
        glEnd();
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void CVyr3DRender::DrawOverlayImage(int nIndex, const float* pView)
{
    const CHANNEL& c = m_channels[nIndex];
    if (!c.overlay.nTexture || !c.overlay.bSwitch) return;
    BeginOverlayPlane(m_info.aspect);
    (void)pView;
    // The depth test is on here, so without this clear a near part of the scene would cover the
    // image.
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawTextureFrameQuad(c.overlay.nTexture);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void CVyr3DRender::DrawTextsAndFps(int nIndex, const float* pView, float fAspect, int bCounting)
{
    SetFrustum(pView[0], pView[2], pView[1], pView[3], fAspect);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -100.0f);
    for (const OVERLAY_TEXT& t : m_texts)
        if (t.bOn) DrawStrokeText(t.strText, t.x, t.y, t.fSize);
    glPopMatrix();
    const int nMode = m_channels[nIndex].nShowFps;
    if (nMode == 0) return;
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -100.0f);
    // With bCounting 0 the text is shown but not counted, so a frame composed into several windows
    // counts once.
    DrawFps(nIndex, bCounting ? nMode : 0);
    glPopMatrix();
}

void CVyr3DRender::DrawFps(int nIndex, int nMode)
{
    if (nIndex < 0 || nIndex >= kChannels) return;
    FPS_STATE& f = s_fps[nIndex];
    std::u16string strText;
    {
        std::lock_guard lock(s_csFps);
        // Counts up to 60 frames and then measures. The stamping draw counts as 1, so the next
        // measurement spans 60 frame intervals: 1000 ms give FPS:60 and 2000 ms give FPS:30. Until
        // then the last text is shown again.
        if (f.nCount < 60) {
            if (nMode != 0) ++f.nCount;
        } else {
            const int64_t nFrequency = KwClock().QueryPerformanceFrequency();
            if (nFrequency > 0) {
                const int64_t nNow = KwClock().QueryPerformanceCounter();
                const int64_t nMs = (nNow - f.nStamp) * 1000 / nFrequency;
                const double fFps = double(f.nCount.load()) / (double(nMs) / 1000.0);
                f.strText = KwFormat(u"FPS:%g", fFps);
                if (nMode != 0) {
                    f.nCount = 1;
                    f.nStamp = nNow;
                }
            } else if (nMode != 0) {
                f.nCount = 1;
            }
        }
        // Copied so that the drawing below runs without the lock.
        strText = f.strText;
    }
    DrawStrokeText(strText, nMode == 2 ? 1920.0f : 0.0f, 1080.0f, 54.0f);
}

std::u16string CVyr3DRender::GetFpsText(int nIndex)
{
    std::lock_guard lock(s_csFps);
    return nIndex >= 0 && nIndex < kChannels ? s_fps[nIndex].strText : std::u16string();
}

void CVyr3DRender::ResetFpsForTest()
{
    std::lock_guard lock(s_csFps);
    for (FPS_STATE& f : s_fps) {
        f.nCount = 60;
        f.nStamp = 0;
        f.strText.clear();
    }
}

void CVyr3DRender::DrawStrokeText(const std::u16string& strText, float x, float y, float fSize)
{
    bool bOk = false;
    const std::string strBytes = kw::Utf16ToCp932(strText, true, &bOk);
    // Text that cannot be converted is not drawn at all, rather than in part.
    if (!bOk || strBytes.empty()) return;
    const float s = PixelScale();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The pushed attributes bring back the depth, blend, texture and colour state changed below,
    // so texts can be drawn between other overlays.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_COLOR_MATERIAL);
    MaterialsOff();
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Positions are pixels from the top left with y downwards: (960, 540) is the centre and (0,
    // 1080) the lower left corner.
    glTranslatef((x - 960.0f) * s, (540.0f - y) * s, 0.0f);
    // Size 54 gives a scale of 0.041.
    const float fScale = fSize * 0.82f / 1080.0f;
    glScalef(fScale, fScale, 1.0f);
    // Taken as unsigned so that bytes from 0x80 up do not turn negative. A two-byte character
    // arrives as two separate codes.
    for (unsigned char ch : strBytes) KwGLStrokeRoman(1, ch);
    glPopAttrib();
    glPopMatrix();
}

// ---- the capture ----

int CVyr3DRender::CaptureChannel(int nChannel, int nGroup, void* pDestination)
{
    // The caller holds m_csRender and has bound the capture buffer and set its viewport. The
    // destination needs width x height x 4 bytes; both routes fill it with BGRA rows, top line
    // first.
    const CHANNEL& c = m_channels[nChannel];
    const int w = m_capture.nWidth, h = m_capture.nHeight;
    DrawContext context;
    BuildDrawContext(context, w, h);
    // Under the render lock already.
    FillMovieTable(c.pRoot, context);
    const auto bg = m_info.bg;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Nothing here waits for the rasteriser: the read at the end does.
    ClearWith(bg.r * bg.a, bg.g * bg.a, bg.b * bg.a, bg.a);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const bool bOverlays = !m_capture.bSceneOnly;
    // Only the colour is read before the next capture clears the buffer;
    // overlays drawn after the scene start on a clear depth.
    context.bOnlyColourAfter = bOverlays ? 0 : 1;
    if (bOverlays) DrawUnderlayAndGuides(nChannel, kView);
    DrawScene(nChannel, kView, m_info.aspect, nGroup, context);
    DropSceneBindings();
    if (bOverlays) {
        DrawOverlayImage(nChannel, kView);
        DrawTextsAndFps(nChannel, kView, m_info.aspect, 1);
    }
    (void)c;
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    // Tried once, so a failing build does not cost every capture its compile time; the CPU route
    // serves from then on.
    if (!m_bCvkTried) {
        m_bCvkTried = true;
        m_nCvkProgram = BuildCvkProgram();
        m_bSoftwareGl = KwGLIsSoftwareRendererName(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }
    const int nRoute = s_nCaptureRoute.load();
    const bool bOnCpu = nRoute == kCaptureRouteCpu || !m_nCvkProgram ||
                        (nRoute == kCaptureRouteAuto && m_bSoftwareGl);
    if (bOnCpu) {
        // One resolve, one read, one pass over the rows.
        m_pCaptureBuffer->BindPictureForRead();
        // Kept as a member so that captures of the same size reuse the memory.
        m_captureRows.resize(size_t(w) * size_t(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, m_captureRows.data());
        m_pCaptureBuffer->Bind();
        CaptureRowsTopFirst(m_captureRows.data(), static_cast<uint8_t*>(pDestination), w, h, m_capture.nColourMode);
        // Leaves the state the shader route leaves, so later draws on this thread do not depend on
        // the route taken.
        SetConversionPassState();
        Lm3dApplyStandardBlend();
        glEnable(GL_DEPTH_TEST);
        UseProgram(0);
        glBindTexture(GL_TEXTURE_2D, 0);
        return 1;
    }
    if (!m_nCaptureTexture || m_nCaptureTextureWidth != w || m_nCaptureTextureHeight != h) {
        if (m_nCaptureTexture) glDeleteTextures(1, &m_nCaptureTexture);
        glGenTextures(1, &m_nCaptureTexture);
        glBindTexture(GL_TEXTURE_2D, m_nCaptureTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        m_nCaptureTextureWidth = w;
        m_nCaptureTextureHeight = h;
    }
    const unsigned nProgram = m_nCvkProgram;
    UseProgram(nProgram);
    // glUniform1i acts on the program in use, so this has to follow UseProgram.
    Lm3dGl().glUniform1i(Lm3dGl().glGetUniformLocation(nProgram, "cvk"), m_capture.nColourMode);
    // A multisampled scene is resolved once, straight into the texture
    // the conversion reads.
    if (!m_pCaptureBuffer->ResolveInto(m_nCaptureTexture)) {
        m_pCaptureBuffer->BindPictureForRead();
        glBindTexture(GL_TEXTURE_2D, m_nCaptureTexture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
    }
    glBindTexture(GL_TEXTURE_2D, m_nCaptureTexture);
    // The conversion lays one colour on each pixel: drawn without samples
    // it gives the resolved pixels for a fraction of the rasteriser's work,
    // and it is read back without a second resolve.
    m_pCaptureBuffer->BindSingleSample();
    glClear(GL_COLOR_BUFFER_BIT);
    SetConversionPassState();
    // Replaces the pixels outright; a blend would multiply the converted colour by its alpha
    // again.
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_QUADS);
    // Texture row 0, the picture's bottom line, goes to the top of the target. glReadPixels starts
    // at the target's bottom, where the picture's top line now lies, so the rows arrive in the
    // destination's order without a CPU pass.
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, 1.0f);
    glEnd();
    glEnable(GL_DEPTH_TEST);
    UseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pDestination);
    m_pCaptureBuffer->Bind();
    Lm3dApplyStandardBlend();
    return 1;
}
