// The board frame loop: each channel by layer depth into its texture,
// then NEXT and MAIN composed and handed as the fields of board frames.

#include <algorithm>

#include "platform/gl/KwPlatformGL.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DRender/BoardCalls.h"
#include "scene3d/Lumora3DRender/BoardOutput.h"
#include "scene3d/Lumora3DRender/RenderModule.h"
#include "scene3d/Lumora3DRender/Vyr3DRender.h"
#include "scene3d/Lumora3DRender2/kit/R2FrameBuffer.h"
#include "scene3d/Lumora3DRender2/kit/RenderGL.h"
#include "scene3d/Lumora3DRender2/kit/StopWatchEntity.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {

constexpr float kView[4] = {-1.0f, -1.0f, 1.0f, 1.0f};

void UseProgram(unsigned nProgram)
{
    // The entry is null when the GL implementation does not offer it; drawing then goes on without
    // a program.
    if (Lm3dGl().glUseProgram) Lm3dGl().glUseProgram(nProgram);
}

} // namespace

// Marks the output as started and, when there are both a front and installed calls, sets the
// render mode on the board. Layers and playing are set up only for a front that XMIO2_Output owns.
// Without m_pMio2 nothing happens.
void CVyr3DRender::PlayMIO2(int nOutput)
{
    RenFnc(u"PlayMIO2()");
    if (!m_pMio2) return;
    m_pMio2->nPlayOutput = nOutput;
    m_pMio2->bStarted = 1;
    CKwVac* pFront = RenBoardFront().load();
    const REN_BOARD_CALLS* pCalls = RenBoardCalls();
    if (pFront && pCalls) {
        pCalls->pfnSetRenderMode(pFront, nOutput, 1);
        if (XMIO2_Output::OwnFront()) {
            const int32_t aLayers[4] = {21, 0, 0, 0};
            pCalls->pfnSetComposeLayer(pFront, nOutput, aLayers);
            pCalls->pfnPlay(pFront, 0, 0);
        }
    }
    // Set even when no front was reached. BoardPass reads it to decide whether it must pace
    // itself.
    XMIO2_Output::SetStarted(true);
}

void CVyr3DRender::BindBoardTarget()
{
    // The same condition as bBoard in BoardPass. The two must stay alike, or the picture would be
    // drawn to one target and copied from the other.
    if (XMIO2_Output::IsInitialised() && !XMIO2_Output::Command().bNextWord) XMIO2_Output::BindNext();
    else if (m_pOffscreen) m_pOffscreen->Bind();
}

// The render thread's body: it repeats BoardPass until a stop is asked for. Without a main context
// it draws nothing and just waits for that stop.
int CVyr3DRender::thread_LoopMIO2(THREAD_RECORD& r)
{
    if (!m_hMain) {
        WaitForStop();
        return 0;
    }
    m_nFrame = 0;
    m_bCapturesServed = true;
    TakeMainContextWork(true);
    while (!m_bStopRender.load()) BoardPass(r);
    TakeMainContextWork(false);
    m_bCapturesServed = false;
    // Comes last, after the loop has ended and the flag has been taken back, to settle captures
    // that no further pass will serve.
    FinishCaptures();
    return 0;
}

// One round of the loop: run queued context work, step and draw the channels with output into
// their textures, compose the textures for NEXT and then MAIN, and finally serve captures. It runs
// on the render thread with the main context current.
void CVyr3DRender::BoardPass(THREAD_RECORD& r)
{
    const MIO2_INIT_COMMAND& cmd = XMIO2_Output::Command();
    const bool bBoard = XMIO2_Output::IsInitialised() && !cmd.bNextWord;
    // Without a board the picture is the offscreen one of 1920 x 1080.
    const int w = bBoard ? cmd.nWidth : m_nOffscreenWidth, h = bBoard ? cmd.nHeight : m_nOffscreenHeight;
    // m_nFrame grows by one for each channel drawn and not for each pass, so three drawing
    // channels reach 120 after 40 passes.
    if (m_nFrame % 120 == 0) UpdateVideoMemory();
    KwGLMakeCurrent(r.hDC, m_hMain);
    RunMainContextWork();
    BindBoardTarget();
    int aDepths[kChannels], aOrder[kChannels];
    for (int n = 0; n < kChannels; ++n) aDepths[n] = m_channels[n].nDepth;
    SortByDepth(aDepths, aOrder);
    bool bMain = false, bNext = false;
    for (const CHANNEL& c : m_channels) {
        if (!c.bOutput || !c.bRenderEnabled) continue;
        bMain = bMain || c.nBus == 0;
        bNext = bNext || c.nBus == 1;
    }
    XMIO2_Output::SetActive(bMain, bNext);
    const auto bg = m_info.bg;
    bool bFirst = true;
    for (int i = 0; i < kChannels; ++i) {
        const int n = aOrder[i];
        CHANNEL& c = m_channels[n];
        if (!c.bOutput) continue;
        // Set before the test for rendering, so that a channel with rendering off gets its parity
        // too. Channels on neither bus get -1.
        if (c.pRoot) c.pRoot->SetFieldParity(c.nBus == 0 || c.nBus == 1 ? XMIO2_Output::FieldIndex(c.nBus) : -1);
        if (!c.bRenderEnabled) continue;
        // A channel that steps by request waits for a request, while others step in every pass.
        if (!c.bRequestStep || c.nRequestedSteps.load() > 0) {
            c.evStepsDone.ResetEvent();
            // Count and reset are one atomic step, so a request arriving during the stepping is
            // kept for the next pass. Three waiting requests give three scene steps but advance
            // the movies once. A free running channel finds 0 and takes one step.
            int nCount = c.nRequestedSteps.exchange(0);
            if (nCount <= 0) nCount = 1;
            for (int k = 0; k < nCount; ++k) StepScene(n, 1);
            AdvanceSceneMovies(DisplayedRoot(n));
            c.evStepsDone.SetEvent();
        }
        // Set again during the composition, once the channel's texture has been handled there. The
        // stopwatch started next runs over the same stretch.
        c.evRendered.ResetEvent();
        c.pWatch->StartMeasure();
        UpdateSceneMovieTextures(DisplayedRoot(n));
        if (!c.bRequestDraw || c.bDrawRequested.load() || c.bRefresh) {
            DrawContext context;
            BuildDrawContext(context, 1920, 1080, n);
            glViewport(0, 0, w, h);
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            {
                // Held while tracking data is applied and the scene drawn, and released before the
                // picture is copied.
                std::lock_guard render(m_csRender);
                ApplyTrackingData(n, &context);
                if (!c.bHidden) {
                    DrawUnderlayAndGuides(n, kView);
                    DrawScene(n, kView, m_info.aspect, -1, context);
                    DrawOverlayImage(n, kView);
                    DrawTextsAndFps(n, kView, m_info.aspect, bFirst ? 1 : 0);
                }
                ++m_nFrame;
            }
            const unsigned nTexture = ChannelTexture(n);
            if (bBoard) {
                XMIO2_Output::CopyPictureTo(nTexture, std::min(w, m_nOffscreenWidth), std::min(h, m_nOffscreenHeight));
            } else if (m_pOffscreen) {
                m_pOffscreen->BindPictureForRead();
                glBindTexture(GL_TEXTURE_2D, nTexture);
                // Copies from the framebuffer bound for reading, hence the bind before it and the
                // return to the drawing target after it. The smaller of both sizes is taken so
                // that the copy stays within picture and texture.
                glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, std::min(w, m_nOffscreenWidth),
                                    std::min(h, m_nOffscreenHeight));
                glBindTexture(GL_TEXTURE_2D, 0);
                m_pOffscreen->Bind();
            }
            c.bDrawRequested = 0;
            // Left at 1 for a free running channel, so that one switched over to drawing by
            // request still draws once without being asked.
            c.bRefresh = c.bRequestDraw ? 0 : 1;
        }
        bFirst = false;
    }
    // Composition: NEXT, then MAIN.
    for (int nBus : {1, 0}) {
        const bool bAssigned = std::any_of(std::begin(m_channels), std::end(m_channels),
                                           [&](const CHANNEL& c) { return c.bInUse && c.nBus == nBus; });
        // A bus without a channel in use is passed over whole: nothing is composed or sent for it.
        if (!bAssigned) continue;
        XMIO2_Output::BeginComposition();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glViewport(0, 0, w, h);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(bg.r * bg.a, bg.g * bg.a, bg.b * bg.a, bg.a);
        glEnable(GL_BLEND);
        glDisable(GL_LIGHTING);
        Lm3dApplyStandardBlend();
        for (int i = 0; i < kChannels; ++i) {
            const int n = aOrder[i];
            CHANNEL& c = m_channels[n];
            if (c.nBus != nBus || !c.bOutput) continue;
            if (c.bRenderEnabled) {
                if (!c.bHidden && c.nTexture) {
                    glDisable(GL_DEPTH_TEST);
                    TRANSITION& t = m_transitions[i];
                    UseProgram(m_nCompositeProgram);
                    if (t.nRemaining >= 0) {
                        DrawEffectTransition(&m_plugin, c.nTexture, t.nEffect, t.nVariant,
                                             TransitionProgress(t.nRemaining, t.nTotalFrames));
                        // The count stops at 0 and does not reach -1 here, so the end state of a
                        // transition keeps being drawn through the effect. A negative count means
                        // there is no transition, and the texture is drawn plainly.
                        if (t.nRemaining > 0) --t.nRemaining;
                    } else {
                        DrawTextureFullScreen(c.nTexture);
                    }
                    UseProgram(0);
                }
                c.pWatch->StopMeasure();
                c.evRendered.SetEvent();
            }
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        if (nBus == 1) XMIO2_Output::_SendPixelsNext();
        else XMIO2_Output::AfterMain();
    }
    CheckGlErrorToRing();
    for (int n = 0; n < kChannels; ++n) {
        if (!m_channels[n].bOutput || !m_channels[n].pCapture.load()) continue;
        // Pictures the scene still streams in are asked for before the
        // capture, so that it does not show them missing.
        if (WaitSceneReady(n)) glFlush();
        ServeCapture(r, n);
        // Context and target are set again after a capture, so that the next one and the next pass
        // start from the loop's own state.
        KwGLMakeCurrent(r.hDC, m_hMain);
        BindBoardTarget();
    }
    // Without a started board nothing paces the loop.
    if (!bBoard || !XMIO2_Output::Started()) {
        // Waits up to 16 ms, or less when a request sets the event. Without this the loop would
        // spin without pause.
        m_evRequest.Wait(16);
        m_evRequest.ResetEvent();
    }
}
