// The SHD frame loop: the channels by layer depth into the SHD picture,
// one conversion and read-back per pass, captures between passes.

#include <algorithm>
#include <utility>

#include "platform/Wait.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DRender/RenderModule.h"
#include "scene3d/Lumora3DRender/Vyr3DRender.h"
#include "scene3d/Lumora3DRender2/kit/R2FrameBuffer.h"
#include "scene3d/Lumora3DRender2/kit/RenderGL.h"
#include "scene3d/Lumora3DRender2/kit/StopWatchEntity.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// Handed to DrawScene for each live draw, whichever channel and target size it is for.
constexpr float kView[4] = {-1.0f, -1.0f, 1.0f, 1.0f};

// The null check lets a context without the entry point skip the switch; program 0 returns to
// fixed-function drawing.
void UseProgram(unsigned nProgram)
{
    if (Lm3dGl().glUseProgram) Lm3dGl().glUseProgram(nProgram);
}

} // namespace

// Larger depths go first, so they are drawn first and end up beneath the others. The order starts
// from the highest channel number and swaps on a strict comparison: with all depths equal nothing
// moves, and channel 0 comes last, on top.
void CVyr3DRender::SortByDepth(const int* pDepths, int* pOrder)
{
    for (int i = 0; i < kChannels; ++i) pOrder[i] = kChannels - 1 - i;
    for (int i = 0; i < kChannels; ++i)
        for (int j = i + 1; j < kChannels; ++j)
            if (pDepths[pOrder[j]] > pDepths[pOrder[i]]) std::swap(pOrder[i], pOrder[j]);
}

// State 2 is the one in which the output thread counts frames as sent, so it is set before the
// first pass and dropped after the last. Captures are marked as no longer served before
// FinishCaptures deals with those still open.
int CVyr3DRender::thread_LoopSHD(THREAD_RECORD& r)
{
    CRender_SHD* pShd = m_pShdOut.get();
    // Without GL or an SHD picture nothing can be drawn or handed.
    if (!m_hMain || !pShd || !pShd->IsCreated()) {
        WaitForStop();
        return 0;
    }
    pShd->SetState(2);
    m_nFrame = 0;
    m_bCapturesServed = true;
    TakeMainContextWork(true);
    while (!m_bStopRender.load()) ShdPass(r, *pShd);
    TakeMainContextWork(false);
    pShd->SetState(0);
    m_bCapturesServed = false;
    FinishCaptures();
    return 0;
}

void CVyr3DRender::ShdPass(THREAD_RECORD& r, CRender_SHD& shd)
{
    // m_nFrame advances once per live draw, not per pass, so this interval follows the drawing and
    // not the clock.
    if (m_nFrame % 120 == 0) UpdateVideoMemory();
    KwGLMakeCurrent(r.hDC, m_hMain);
    // Queued work expects the main context, hence it runs only after that context is made current.
    RunMainContextWork();
    int aDepths[kChannels], aOrder[kChannels];
    for (int n = 0; n < kChannels; ++n) aDepths[n] = m_channels[n].nDepth;
    SortByDepth(aDepths, aOrder);
    // These are positions in the sorted order, not channel numbers; -1 means none. With output at
    // positions 1 and 3 but rendering enabled only at 3, the loops run from 1 to 3 while
    // BeginFrame and EndFrame both fall on 3.
    int nFirstOn = -1, nLastOn = -1, nFirstEnabled = -1, nLastEnabled = -1;
    for (int i = 0; i < kChannels; ++i) {
        const CHANNEL& c = m_channels[aOrder[i]];
        if (!c.bOutput) continue;
        if (nFirstOn < 0) nFirstOn = i;
        nLastOn = i;
        if (!c.bRenderEnabled) continue;
        if (nFirstEnabled < 0) nFirstEnabled = i;
        nLastEnabled = i;
    }
    const auto bg = m_info.bg;
    // The override counts only when both its width and height are positive; otherwise the viewport
    // covers the whole target.
    const bool bOverride = m_aViewport[2] > 0 && m_aViewport[3] > 0;
    auto viewport = [&](int w, int h) {
        if (bOverride) glViewport(m_aViewport[0], m_aViewport[1], m_aViewport[2], m_aViewport[3]);
        else glViewport(0, 0, w, h);
    };
    // The context is built for 3840 by 2160 whatever the target, which is why w and h go unused.
    // Tracking data and scene are handled under one hold of the render lock, the lock captures
    // take too.
    auto drawLive = [&](int n, int w, int h) {
        DrawContext context;
        BuildDrawContext(context, 3840, 2160, n);
        std::lock_guard render(m_csRender);
        ApplyTrackingData(n, &context);
        (void)w, (void)h;
        DrawScene(n, kView, 16.0f / 9.0f, -1, context);
        ++m_nFrame;
    };
    if (nFirstOn >= 0) {
        // Cached pictures of channels drawn live last pass.
        for (int i = nFirstOn; i <= nLastOn; ++i) {
            const int n = aOrder[i];
            CHANNEL& c = m_channels[n];
            // A draw-on-request channel takes three steps: a request draws it live and sets
            // bRefresh, the next pass renders it here into its texture and clears bRefresh, and
            // later passes only draw the texture. Without an offscreen buffer bRefresh stays set
            // and the channel goes on being drawn live.
            if (!c.bOutput || !c.bRequestDraw || c.bDrawRequested.load() || !c.bRefresh || !m_pOffscreen) continue;
            m_pOffscreen->Bind();
            viewport(m_nOffscreenWidth, m_nOffscreenHeight);
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glClearColor(bg.r * bg.a, bg.g * bg.a, bg.b * bg.a, bg.a);
            drawLive(n, m_nOffscreenWidth, m_nOffscreenHeight);
            const unsigned nTexture = ChannelTexture(n);
            m_pOffscreen->BindPictureForRead();
            glBindTexture(GL_TEXTURE_2D, nTexture);
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, std::min(3840, m_nOffscreenWidth),
                                std::min(2160, m_nOffscreenHeight));
            glBindTexture(GL_TEXTURE_2D, 0);
            c.bRefresh = 0;
        }
        // Composition into the SHD picture.
        for (int i = nFirstOn; i <= nLastOn; ++i) {
            const int n = aOrder[i];
            CHANNEL& c = m_channels[n];
            if (!c.bOutput || !c.bRenderEnabled) continue;
            // A free-running channel steps at least once per pass; one with bRequestStep moves
            // only when steps are queued. The exchange takes the whole count at once, so steps
            // requested afterwards wait for the next pass.
            if (!c.bRequestStep || c.nRequestedSteps.load() > 0) {
                c.evStepsDone.ResetEvent();
                int nCount = c.nRequestedSteps.exchange(0);
                if (nCount <= 0) nCount = 1;
                CVyr3DScene* pRoot = DisplayedRoot(n);
                for (int k = 0; k < nCount; ++k) {
                    StepScene(n, 1);
                    AdvanceSceneMovies(pRoot);
                    if (k > 1 || c.bRequestStep) UpdateSceneMovieTextures(pRoot);
                }
                c.evStepsDone.SetEvent();
            }
            UpdateSceneMovieTextures(DisplayedRoot(n));
            c.evRendered.ResetEvent();
            c.pWatch->StartMeasure();
            // Only the first enabled channel opens and clears the picture; the later ones draw
            // over it. In threaded mode BeginFrame also takes the SHD lock, which is held until
            // the EndFrame at the last enabled channel.
            if (i == nFirstEnabled) {
                shd.BeginFrame(0);
                viewport(shd.m_nWidth, shd.m_nHeight);
                glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glClearColor(bg.r * bg.a, bg.g * bg.a, bg.b * bg.a, bg.a);
            }
            if (!c.bRequestDraw || c.bDrawRequested.load() || c.bRefresh) {
                drawLive(n, shd.m_nWidth, shd.m_nHeight);
                c.bRefresh = 1;
                c.bDrawRequested = 0;
            } else if (c.nTexture) {
                // The depth left by channels beneath is cleared so that it cannot hide the
                // full-screen picture.
                glEnable(GL_BLEND);
                viewport(shd.m_nWidth, shd.m_nHeight);
                glClear(GL_DEPTH_BUFFER_BIT);
                glDisable(GL_LIGHTING);
                Lm3dApplyStandardBlend();
                UseProgram(m_nCompositeProgram);
                DrawTextureFullScreen(c.nTexture);
                UseProgram(0);
            }
            if (i == nLastEnabled) shd.EndFrame(1);
            c.pWatch->StopMeasure();
            c.evRendered.SetEvent();
        }
    }
    if (nFirstEnabled < 0) {
        // Nothing on air: the pass only answers captures, without spinning.
        m_evRequest.Wait(16);
        m_evRequest.ResetEvent();
    }
    CheckGlErrorToRing();
    // Captures.
    for (int n = 0; n < kChannels; ++n) {
        CHANNEL& c = m_channels[n];
        if (!c.bOutput || !c.pCapture.load()) continue;
        RebuildCaptureBuffer(r);
        // Pictures the scene still streams in are asked for before the
        // capture, so that it does not show them missing.
        WaitSceneReady(n);
        // The SHD lock comes before the render lock, the same order as in composition, where
        // BeginFrame locks before drawLive does. Reversing it here could deadlock.
        shd.Lock();
        {
            std::lock_guard render(m_csRender);
            if (m_pCaptureBuffer && m_pCaptureBuffer->IsMade()) {
                m_pCaptureBuffer->Bind();
                glViewport(0, 0, m_capture.nWidth, m_capture.nHeight);
                CaptureChannel(n, m_capture.nGroup, c.pCapture.load());
            }
            // The capture leaves its own framebuffer bound; the default one and the main context
            // are restored before the result is taken.
            if (Lm3dGl().glBindFramebufferEXT) Lm3dGl().glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
            KwGLMakeCurrent(r.hDC, m_hMain);
            TakeCapture(n);
        }
        shd.Unlock();
        // Signalled even if no capture buffer could be made, so a waiting thread is not left
        // hanging.
        m_evCaptureDone.SetEvent();
    }
}
