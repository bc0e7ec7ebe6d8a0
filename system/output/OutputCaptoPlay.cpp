// The caption output object on air: entering in place of the caption
// before it, taking it stop by stop to its end and through its exit, the
// state its owner polls, and the next-monitor picture with its take line.

#include <algorithm>

#include "platform/CodePage.h"
#include "system/base/VyrRecordFiles.h"
#include "system/output/OutputCapto.h"
#include "system/output/Plumo3DCommon.h"
#include "system/output/Plumo3DMain.h"
#include "system/output/Plumo3DOutputCtrls.h"
#include "system/output/Plumo3DRenderCtrl.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "system/output/SceneAudioCtrl.h"
#include "system/output/VacLineCtrl.h"
#include "system/pictures/NextImageParam.h"

using namespace ovrin::plumo;

namespace {

// The AudioMode value for a caption with sound of its own. Play then sets channel 0 to the event's
// AudioOption volume, and mutes that channel for other modes. The next-monitor picture gets an
// info line for such a caption even when it has no takes.
constexpr int kOwnSound = 2;

// Whether a program has set or started one of the counters.
bool CountersInUse(CCounterCtrl& counter)
{
    // Read once, so that all counters are judged at the same instant.
    const uint64_t qwNow = counter.GetSystemTime();
    // A counter that is stopped but holds a type or a time other than 0 counts as in use too, so
    // Play will not replace a value that a program has left standing.
    for (int i = 0; i < CCounterCtrl::kCounters; ++i)
        if (counter.IsRun(i) || counter.GetType(i) != 0 || counter.GetNowTime(i, qwNow) != 0) return true;
    return false;
}

} // namespace

// ---- Entering -------------------------------------------------------------

void COutputCapto::Play(bool bStart, COutputCapto* pPrevious)
{
    AddFuncLogFormat(u"Play(%s,%p)", bStart ? u"true" : u"false", pPrevious);
    EndStillHold();
    CPlumo3D_SceneCtrl* S = m_pSceneCtrl;
    CPlumo3D_RenderCtrl* R = m_pRenderCtrl;
    // The output's counters are its programs' to run; untouched they would
    // show 0 for good, so the caption's timers count from this take, as a
    // layer's timers count from its scene's coming on. A step thread of an
    // earlier play must not read the counter being changed.
    m_timer.Stop();
    if (m_pOutputCounter != nullptr && CountersInUse(*m_pOutputCounter)) {
        m_timer.SetCounter(m_pOutputCounter);
    } else {
        // Reset comes before the starts, so a caption played a second time does not go on from the
        // times of its earlier take.
        m_takeCounter.ResetAll();
        for (int i = 0; i < CCounterCtrl::kCounters; ++i) m_takeCounter.Start(i);
        m_timer.SetCounter(&m_takeCounter);
    }
    m_timer.Play(S);
    if (m_pSceneAudio != nullptr) {
        m_pSceneAudio->Stop(0);
        if (m_event.AudioMode == kOwnSound)
            m_pSceneAudio->SetVolume(0, m_event.AudioOption);
        else
            m_pSceneAudio->SetMute(0);
    }

    // A layer caption enters over a captured picture of the one before it, which is paused first
    // so that it stands still for the capture. The buffer ends with this branch. With no previous
    // caption it is passed on without a capture.
    if (m_nCaptoType == CaptoType::Layer) {
        CKWFrameBuffer fbPrevious(m_nOutputWidth, m_nOutputHeight, 1);
        if (pPrevious != nullptr) {
            pPrevious->Pause();
            // The capture waits for a rendered frame: no render lock here.
            if (pPrevious->m_pCaptureCtrl != nullptr && fbPrevious.GetBufferByte() != nullptr)
                pPrevious->m_pCaptureCtrl->Capture(fbPrevious.GetBufferByte(), m_nOutputWidth, m_nOutputHeight);
        }
        m_layer.Play(bStart, &fbPrevious);
    } else if (S != nullptr && R != nullptr) {
        if (m_bChangeTransition) {
            int nOrder, nInType, nInDir, nInDelay, nInFrames, nOutType, nOutDir, nOutDelay, nOutFrames;
            if (ConvertInEffectInfo(&m_event.InEffect, nOrder, nInType, nInDir, nInDelay, nInFrames, nOutType, nOutDir,
                                    nOutDelay, nOutFrames, false)) {
                // Attaching, priority and the start of both scene changes happen under one render
                // lock, so no frame is drawn with only part of the entry in place.
                CPlumo3DRenderLock lock(m_pMain);
                if (pPrevious != nullptr) {
                    // Order 1 attaches the new scene with 1 and leaves the priority swap to
                    // StopChange, which m_bSwappedPriority tells to do it. For other orders the
                    // swap is done here, before the scene is attached with 0.
                    if (nOrder == 1) {
                        R->AttachScene(S, 1);
                        m_bSwappedPriority = true;
                    } else {
                        R->SwapPriority();
                        R->AttachScene(S, 0);
                    }
                    StartSceneChange(S, nInType, nInDir, nInDelay, nInFrames);
                    // With type 0 the previous scene gets no change of its own; it stays attached
                    // until StopChange detaches it.
                    if (nOutType != 0)
                        StartSceneChange(pPrevious->m_pSceneCtrl, nOutType, nOutDir, nOutDelay, nOutFrames);
                } else {
                    R->AttachScene(S, 0);
                    StartSceneChange(S, nInType, nInDir, nInDelay, nInFrames);
                }
                S->Disp(1);
            } else {
                {
                    // An entry effect that cannot be converted becomes a plain cut. The flag is
                    // cleared below to record that no scene change was started.
                    CPlumo3DRenderLock lock(m_pMain);
                    R->AttachScene(S, 0);
                    S->Disp(1);
                }
                m_bChangeTransition = false;
            }
        } else {
            {
                CPlumo3DRenderLock lock(m_pMain);
                S->Disp(1);
                R->AttachScene(S, 0);
            }
            // A cut over a caption that no longer moves must not show the
            // frames still queued for the board.
            if (m_bStillCut && (pPrevious == nullptr || pPrevious->m_nRenderStatus != RenderStatus::Running) &&
                m_pLineCtrl != nullptr)
                m_pLineCtrl->OutputBufferReset(m_nOutputLayer);
        }
        // Arms the first pause point. While m_nPausePoint is below m_nPausePoints a stop is still
        // ahead, and both Take and Step choose their branch by that comparison.
        if (const int nPoints = S->GetPausePointLength(); nPoints > 0) {
            m_nPausePoint = 0;
            m_nPausePoints = nPoints;
            S->PausePausePoint(0);
        }
        // Without bStart the scene is attached and shown, but its motion is not started and
        // m_nRenderStatus keeps its value.
        if (bStart) S->Play3DMotion(-1);
        // The caller's picture changes only by the next call; the
        // renderer need not draw it again meanwhile.
        if (bStart && m_bFramePicture) S->SetStillPicture(1);
    }
    if (bStart) m_nRenderStatus = RenderStatus::Running;
    AddFuncEndLogFormat(true, u"Play(%s,%p)=END", bStart ? u"true" : u"false", pPrevious);
}

// ---- Taking ---------------------------------------------------------------

void COutputCapto::FreezeCurrentPicture()
{
    // Replaces the running scene with a still image of what it shows now. Callers pause the motion
    // first. The new scene's mesh is built before the swap and the mesh scene removed only after
    // it, so there is a scene to show throughout. With no scene or no buffer memory nothing is
    // changed.
    CPlumo3D_SceneCtrl* S = m_pSceneCtrl;
    if (S == nullptr) return;
    CKWFrameBuffer fb(m_nOutputWidth, m_nOutputHeight, 1);
    if (fb.GetBufferByte() == nullptr) return;
    S->DoCapture(fb.GetBufferByte(), m_nOutputWidth, m_nOutputHeight, -1, 1);
    // Kept: the library copies the picture, which goes with this scope.
    MakeStillImageScene(&fb, true);
    S->MakeMesh3DScene();
    S->SwapCurrentScene(0);
    S->RemoveMesh3DScene();
    if (m_pCommon != nullptr) m_pCommon->Remove3DScene();
    S->Play3DMotion(-1);
}

// Carries out one take and returns the state that Step then finds. The checks run in order:
// immediate freeze (-1), already stopped, exit armed or running, layer, past the last pause point,
// standing at a pause point. A take that comes while the motion is still on its way to a pause
// point matches none of them, so it is not counted and only the state is polled.
COutputCapto::PlayStatus COutputCapto::Take(int nTake)
{
    AddFuncLogFormat(u"Take(%d)", nTake);
    EndStillHold();
    CPlumo3D_SceneCtrl* S = m_pSceneCtrl;
    // Uses up one take, with the take line redrawn unless bKeepNext.
    const auto useTake = [this](bool bKeepNext) {
        if (m_nTake <= 0) return;
        --m_nTake;
        if (!bKeepNext) MakeNextImageTake();
    };

    if (nTake == -1) {
        if (S != nullptr) S->Pause3DMotion(-1);
        FreezeCurrentPicture();
        // With both at 0 the caption counts as past its last pause point, so later takes do not
        // look for stops in the scene that was replaced.
        m_nPausePoint = m_nPausePoints = 0;
        m_nCaptoType = CaptoType::Image;
        m_nRenderStatus = RenderStatus::Paused;
        m_nPlayStatus = PlayStatus::Wait;
        if (m_nTake > 0) {
            m_nTake = 0;
            MakeNextImageTake();
        }
        AddFuncEndLogFormat(true, u"Take(%d)=%s", nTake, GetPlayStatusText(PlayStatus::Wait));
        return PlayStatus::Wait;
    }
    // The caption has reached its end and has no exit to run, so further takes only poll.
    if (m_bStop) return Step();

    // The steps below are alternatives: a take moves the caption once.
    if (m_nOutEffectState != 0) {
        // The exit state is 0 before the exit, 1 when it is armed for the next take, 2 while it
        // runs and 3 when it is over. A take in state 3 does nothing here, and Step reports Clear.
        if (m_nOutEffectState == 2) {
            if (S != nullptr) S->Take3DMotion(-1);
            useTake(m_bNextDrawnCarry);
        } else if (m_nOutEffectState == 1) {
            int nType, nDir, nDelay, nFrames;
            // An exit that converts to a scene change is run by the renderer on the live scene.
            // Any other is built as an image scene from a capture of the paused picture. If that
            // build fails, the scene is removed and the state goes straight to 3.
            if (ConvertOutEffectInfo(&m_event.OutEffect, nType, nDir, nDelay, nFrames)) {
                {
                    CPlumo3DRenderLock lock(m_pMain);
                    StartSceneChange(S, nType, nDir, nDelay, nFrames);
                }
                m_nOutEffectState = 2;
                m_nRenderStatus = RenderStatus::Running;
            } else if (S != nullptr) {
                CKWFrameBuffer fb(m_nOutputWidth, m_nOutputHeight, 1);
                S->Pause3DMotion(-1);
                S->DoCapture(fb.GetBufferByte(), m_nOutputWidth, m_nOutputHeight, -1, 1);
                if (MakeOutEffectImageScene(&m_event.OutEffect, &fb, m_outSlides, m_nOutSlides, true) != SUCCESS) {
                    S->Remove3DScene(0);
                    S->Play3DMotion(-1);
                    m_nOutEffectState = 3;
                    m_nRenderStatus = RenderStatus::Paused;
                } else {
                    S->MakeMesh3DScene();
                    S->SwapCurrentScene(0);
                    S->RemoveMesh3DScene();
                    if (m_pCommon != nullptr) m_pCommon->Remove3DScene();
                    S->Play3DMotion(-1);
                    m_nOutEffectState = 2;
                    m_nRenderStatus = RenderStatus::Running;
                }
            }
            useTake(m_bNextDrawnCarry);
        }
    } else if (m_nCaptoType == CaptoType::Layer) {
        m_layer.Take(nTake);
    } else if (S != nullptr && m_nPausePoint >= m_nPausePoints) {
        if (!S->CheckLastTake(-1)) {
            S->Take3DMotion(-1);
            useTake(false);
        } else if (S->CheckInfTake(-1, 1) && !m_repeatObjects.empty()) {
            // This take ends the endlessly repeating textures. Clearing the list lets the next
            // take go on to the end of the caption. The count of remaining takes is not touched.
            for (UINT nId : m_repeatObjects) S->FinishRepeatAnimTexture(nId);
            m_repeatObjects.clear();
        } else if (m_bNextDrawnCarry) {
            if (HasOutEffect()) {
                // The exit starts within this same take. The inner call finds state 1 and enters
                // the exit branch above, so it cannot come back here.
                m_nOutEffectState = 1;
                return Take(0);
            }
            S->Pause3DMotion(-1);
            m_nRenderStatus = RenderStatus::Paused;
            m_bStop = true;
        } else {
            S->Pause3DMotion(-1);
            m_nRenderStatus = RenderStatus::Paused;
            m_bStop = true;
            if (HasOutEffect()) {
                // Here the exit waits for a take of its own: the picture is frozen and state 1
                // armed. m_bStop must be cleared again, or the next take would return early and
                // never start the exit.
                FreezeCurrentPicture();
                m_bStop = false;
                m_nOutEffectState = 1;
            }
        }
    } else if (S != nullptr && S->IsPausePoint()) {
        ++m_nPausePoint;
        // With three points the index goes 0, 1, 2, 3. The first two takes arm points 1 and 2; the
        // third passes -1, as no stop is left.
        S->PausePausePoint(m_nPausePoint < m_nPausePoints ? m_nPausePoint : -1);
        useTake(false);
    }

    const PlayStatus nResult = Step();
    AddFuncEndLogFormat(true, u"Take(%d)=%s", nTake, GetPlayStatusText(nResult));
    return nResult;
}

// ---- The polled state -----------------------------------------------------

COutputCapto::PlayStatus COutputCapto::Step()
{
    // Polling also moves the caption on: it can arm the exit, clear the scene once the exit has
    // ended, pause a finished layer and begin the still hold.
    m_nPlayStatus = PlayStatus::Error;
    CPlumo3D_SceneCtrl* S = m_pSceneCtrl;
    PlayStatus nStatus = PlayStatus::Error;
    // Wait at the end, or Take with the exit armed for the next take.
    const auto atEnd = [this] {
        if (!HasOutEffect()) return PlayStatus::Wait;
        m_nOutEffectState = 1;
        return PlayStatus::Take;
    };

    switch (m_nOutEffectState) {
    case 1: nStatus = PlayStatus::Take; break;
    case 2: {
        bool bEnded = true;
        // The end is tested in the way the exit was run: by the renderer for a scene change, by
        // the scene's motion otherwise. If there is no renderer or scene to ask, the exit counts
        // as ended.
        if (IsChangeTransitionEffect(&m_event.OutEffect, false)) {
            if (m_pRenderCtrl != nullptr && m_pRenderCtrl->CheckEndSceneChange(S) != 1) {
                nStatus = PlayStatus::Effect;
                bEnded = false;
            }
        } else if (S != nullptr) {
            if (!S->CheckEnd3DMotion(-1)) {
                nStatus = PlayStatus::Effect;
                bEnded = false;
            } else if (!S->CheckEnd3DSceneMotion(-1)) {
                // The current motion has ended but the scene's has not, so the exit itself waits
                // for a take, which Take passes on in state 2.
                nStatus = PlayStatus::Take;
                bEnded = false;
            }
        }
        if (bEnded) {
            // Runs once per exit, because state 3 sends later polls to the case below.
            SceneClear();
            m_nOutEffectState = 3;
            m_nRenderStatus = RenderStatus::Idle;
            nStatus = PlayStatus::Clear;
        }
        break;
    }
    case 3: nStatus = PlayStatus::Clear; break;
    case 0:
        if (m_nCaptoType == CaptoType::Layer) {
            nStatus = m_layer.Step();
            if (nStatus == PlayStatus::Wait) {
                if (S != nullptr) S->Pause3DMotion(-1);
                m_nRenderStatus = RenderStatus::Paused;
                nStatus = atEnd();
            }
        } else if (S == nullptr) {
            nStatus = PlayStatus::Error;
        } else if (m_nPausePoint < m_nPausePoints) {
            // Take is reported only when the motion stands at the stop, Effect while it is still
            // moving there.
            nStatus = S->IsPausePoint() ? PlayStatus::Take : PlayStatus::Effect;
        } else if (!S->CheckLastTake(-1)) {
            nStatus = PlayStatus::Take;
        } else if (S->CheckInfTake(-1, 1)) {
            // Endless motion never ends by itself. It asks for a take while there are repeating
            // textures to finish, and otherwise counts as the end.
            nStatus = !m_repeatObjects.empty() ? PlayStatus::Take : atEnd();
        } else if (S->CheckEnd3DMotion(-1)) {
            m_nRenderStatus = RenderStatus::Paused;
            nStatus = atEnd();
        } else if (m_bStop) {
            m_nRenderStatus = RenderStatus::Paused;
            nStatus = PlayStatus::Wait;
        } else {
            // No takes are left but the motion still runs. With an exit effect a take is still
            // useful, so Take is reported instead of Action.
            nStatus = HasOutEffect() ? PlayStatus::Take : PlayStatus::Action;
        }
        break;
    default: break;
    }
    // Held with nothing left that moves (no motion, timer, roll, animation
    // or movie): the renderer draws the picture once more and then rests
    // until a change, as it does for a picture the caller gave.
    if (!m_bStillHeld && S != nullptr && m_nCaptoType != CaptoType::Layer &&
        (nStatus == PlayStatus::Wait || (nStatus == PlayStatus::Take && m_nOutEffectState == 1)) &&
        m_repeatObjects.empty() && !m_timer.IsRunning() && S->CheckEnd3DMotion(-1)) {
        S->SetStillPicture(1);
        m_bStillHeld = true;
    }
    m_nPlayStatus = nStatus;
    return nStatus;
}

void COutputCapto::EndStillHold()
{
    // The still picture that Play sets for a caller's picture does not raise this flag, so it is
    // left alone here unless Step has since begun its own hold.
    if (!m_bStillHeld) return;
    m_bStillHeld = false;
    if (m_pSceneCtrl != nullptr) m_pSceneCtrl->SetStillPicture(0);
}

// ---- Pause, roll speed, the change transition -----------------------------

void COutputCapto::Pause()
{
    if (m_pSceneCtrl != nullptr) m_pSceneCtrl->Pause3DMotion(-1);
    m_nRenderStatus = RenderStatus::Paused;
    // Stands until the next Step, which works the state out afresh.
    m_nPlayStatus = PlayStatus::Pause;
}

void COutputCapto::Resume()
{
    EndStillHold();
    if (m_pSceneCtrl != nullptr) m_pSceneCtrl->Play3DMotion(-1);
    m_nRenderStatus = RenderStatus::Running;
}

void COutputCapto::ChangeScrollSpeed(int nDelta)
{
    // A base speed of 0 or less has no ratio to scale by, and would be the divisor below.
    if (m_pSceneCtrl == nullptr || m_nBaseScrollSpeed <= 0) return;
    // The speed stops at 0. With base 4 and speed 4, a delta of 2 gives 6 and a factor of 1.5,
    // while -10 gives 0 and a factor of 0.
    m_nScrollSpeed = std::max(0, m_nScrollSpeed + nDelta);
    const float fFactor =
        m_nScrollSpeed == 0 ? 0.0f : static_cast<float>(m_nScrollSpeed) / static_cast<float>(m_nBaseScrollSpeed);
    m_pSceneCtrl->AdjustLongrollSpeed(fFactor);
}

bool COutputCapto::IsChange()
{
    // True once the scene change has ended, not while it is running.
    return m_pRenderCtrl != nullptr && m_pRenderCtrl->CheckEndSceneChange(m_pSceneCtrl) == 1;
}

bool COutputCapto::StopChange(COutputCapto* pPrevious)
{
    CPlumo3D_RenderCtrl* R = m_pRenderCtrl;
    if (R == nullptr) return true;
    if (pPrevious != nullptr) {
        {
            // Detaching the old scene, the swap left over from Play and the reset share one lock,
            // so no frame shows them half done. The wait for rendering comes after the lock is
            // released, and the previous caption is cleared only after that wait.
            CPlumo3DRenderLock lock(m_pMain);
            R->DetachScene(pPrevious->m_pSceneCtrl);
            if (m_bSwappedPriority) R->SwapPriority();
            R->ResetSceneChange(m_pSceneCtrl);
        }
        R->WaitRendering(1, 100);
        pPrevious->Clear();
    } else {
        R->ResetSceneChange(m_pSceneCtrl);
    }
    return true;
}

void COutputCapto::Detach()
{
    if (m_pRenderCtrl != nullptr) m_pRenderCtrl->DetachScene(m_pSceneCtrl);
}

// ---- The next-monitor picture ---------------------------------------------

void COutputCapto::ComposeNextImage()
{
    // The picture is rebuilt from the base and then the overlay on each call. Both sources stay
    // untouched, so the take line can be redrawn without leaving traces of the old one. Callers
    // have already checked m_pNextImageParam.
    m_pNextImageParam->PrepareFrame(&m_fbNextImage);
    if (m_pNextImageBase != nullptr && m_pNextImageBase->GetBufferByte() != nullptr)
        m_fbNextImage.FbCopy(m_pNextImageBase, 0, 0, LONG(m_pNextImageBase->GetWidth()),
                             LONG(m_pNextImageBase->GetHeight()), 0, 0, 0);
    m_fbNextImage.FbCopy(&m_fbNextOverlay, 0, 0, LONG(m_fbNextOverlay.GetWidth()), LONG(m_fbNextOverlay.GetHeight()),
                         0, 0, 1);
    m_pNextImage = &m_fbNextImage;
}

void COutputCapto::MakeNextImage()
{
    const CNextImageParam* pParam = m_pNextImageParam;
    if (pParam == nullptr) return;
    const std::u16string strTitle = kw::Cp932FieldToUtf16(m_event.Title, sizeof(m_event.Title));
    const int nTakes = CVyrRecordFiles::CalcEventInfoTakeCount(&m_event, 1);
    // Set before the early return below, so takes are counted even when neither title nor info
    // line is drawn.
    m_nTake = nTakes;
    m_nTakeTotal = nTakes;
    const bool bSound = m_event.AudioMode == kOwnSound;
    const char16_t* pszInfo = m_event.DirectPlay == 1 ? u"C" : u"";
    const bool bTitle = pParam->IsNextTitleValid() && m_event.TitleDraw == 1 && !strTitle.empty();
    const bool bInfo = pParam->IsNextInfoValid() && (nTakes > 0 || bSound);
    if (!bTitle && !bInfo) {
        // Nothing to lay over the base, so it is handed out itself, without a copy.
        m_pNextImage = m_pNextImageBase;
        return;
    }
    pParam->PrepareFrame(&m_fbNextOverlay);
    if (bTitle) pParam->DrawNextTitle(strTitle.c_str(), &m_fbNextOverlay);
    if (bInfo) pParam->DrawNextInfo(bSound, pszInfo, nTakes, nTakes, &m_fbNextOverlay);
    ComposeNextImage();
}

void COutputCapto::MakeNextImageTake()
{
    const CNextImageParam* pParam = m_pNextImageParam;
    if (pParam == nullptr) return;
    const bool bSound = m_event.AudioMode == kOwnSound;
    if (!pParam->IsNextInfoValid() || (m_nTakeTotal <= 0 && !bSound)) return;
    // The overlay is prepared anew and only the info line drawn, so the title is gone after the
    // first counted take. With one of three takes used, the line is given 2 and 3.
    pParam->PrepareFrame(&m_fbNextOverlay);
    pParam->DrawNextInfo(bSound, u"", m_nTake, m_nTakeTotal, &m_fbNextOverlay);
    ComposeNextImage();
    // The picture has changed, so it counts as undrawn until GetNextImage is called again with
    // bMarkDrawn.
    m_bNextDrawn = false;
}

CKWFrameBuffer* COutputCapto::GetNextImage(bool bMarkDrawn)
{
    if (bMarkDrawn) m_bNextDrawn = true;
    return m_pNextImage;
}

bool COutputCapto::IsLastNextDrawn() const
{
    if (!m_bNextDrawn) return false;
    if (m_bNextDrawnCarry && m_nOutEffectState != 0) return true;
    const PlayStatus nPlay = m_nPlayStatus;
    // Takes still to come hold the answer back, except in Action or Wait. With m_nTake at 2, a
    // drawn picture gives false in state Take, but passes this test in state Wait.
    if (m_nTake > 0 && nPlay != PlayStatus::Action && nPlay != PlayStatus::Wait) return false;
    if (m_bFlagA && (nPlay == PlayStatus::Effect || nPlay == PlayStatus::Action || nPlay == PlayStatus::Take ||
                     nPlay == PlayStatus::Pause))
        return false;
    return true;
}
