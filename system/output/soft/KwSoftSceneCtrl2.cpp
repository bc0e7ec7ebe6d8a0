/*
 * Controls one CKwSoftScene for two sides: callers that load, play, take and stop it, and a frame
 * loop that steps and draws it. The playback switches (display, still, requested stepping, fixed
 * speed) live here under m_cs, while pictures and motion live in m_scene under its own lock; m_cs
 * is never held across a call into m_scene. Changes to what is shown raise m_nRevision.
 * DoRequestDraw and DoRequestStep block on m_cv until another thread reaches FrameDrawn or
 * StepFrame, so the frame loop must not call them itself.
 */
#include "system/output/soft/KwSoftSceneCtrl2.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/Clock.h"
#include "platform/ClockWait.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl_Entry.h"

namespace {

constexpr uint32_t kTimedOut = 258;

} // namespace

// Raises the revision only if a still was really on, so repeated calls cause no needless redraw.
// The lock is let go before the caller goes on into m_scene.
void CKwSoftSceneCtrl2::EndStill()
{
    std::lock_guard lock(m_cs);
    if (std::exchange(m_bStill, false)) ++m_nRevision;
}

bool CKwSoftSceneCtrl2::NeedsFrame()
{
    {
        std::lock_guard lock(m_cs);
        if (m_bStill || !m_bDisp) return false;
    }
    // Without a displayed scene nothing moves; its going is a revision.
    return m_scene.HasDisplayed() && m_scene.NeedsRedraw();
}

// The scene's mark is taken first in the return because || would skip that call when bMarked is
// true, leaving the mark set.
bool CKwSoftSceneCtrl2::TakeNeedsLibrary()
{
    bool bMarked;
    {
        std::lock_guard lock(m_cs);
        bMarked = std::exchange(m_bNeedsLibrary, false);
    }
    // Both marks are taken, so neither is left for the next caption.
    return m_scene.TakeNeedsLibrary() || bMarked;
}

int CKwSoftSceneCtrl2::Load3DScene(const char16_t* pszPath) { return m_scene.Load3DScene(pszPath); }
int CKwSoftSceneCtrl2::Load3DSceneOnly(const char16_t* pszPath) { return m_scene.Load3DScene(pszPath); }
int CKwSoftSceneCtrl2::Load3DScene_Mem(CMemFile* pFile) { return m_scene.Load3DSceneFromMemFile(pFile); }
int CKwSoftSceneCtrl2::Load3DScene_MemOnly(CMemFile* pFile) { return m_scene.Load3DSceneFromMemFile(pFile); }

// The first swap brings the displayed scene into the current place, where it can be taken out, and
// puts the former current scene on display. With bAgain the second swap returns that scene to the
// current place and leaves nothing displayed.
int CKwSoftSceneCtrl2::Remove3DScene(int bAgain)
{
    EndStill();
    // The scene taken away is freed after the scene's lock is let go.
    std::shared_ptr<CKwSoftSceneData> pOld;
    m_scene.SwapCurrentScene(0);
    pOld = m_scene.TakeCurrentScene();
    if (bAgain) m_scene.SwapCurrentScene(0);
    return 1;
}

int CKwSoftSceneCtrl2::Remove3DSceneOnly() { return m_scene.Remove3DScene(); }

// Nothing is attached on this path: -1 reports the refusal and the mark makes the next
// TakeNeedsLibrary return true.
int32_t CKwSoftSceneCtrl2::DetachAttachScene(int32_t, int, int32_t, int32_t, int)
{
    std::lock_guard lock(m_cs);
    m_bNeedsLibrary = true;
    return -1;
}

int32_t CKwSoftSceneCtrl2::DetachAttachScene2(int32_t, int, int32_t, int32_t, int, int32_t, int32_t)
{
    std::lock_guard lock(m_cs);
    m_bNeedsLibrary = true;
    return -1;
}

// The two exchanges are joined with | and not ||, since a short circuit would leave m_bDisp unset
// whenever a still was ended.
void CKwSoftSceneCtrl2::Disp(int bOn)
{
    std::lock_guard lock(m_cs);
    // What is shown changes only with the switch or the end of a still.
    if (std::exchange(m_bStill, false) | (std::exchange(m_bDisp, bOn != 0) != (bOn != 0))) ++m_nRevision;
}

int CKwSoftSceneCtrl2::SwapCurrentScene(int nScene)
{
    {
        std::lock_guard lock(m_cs);
        m_bStill = false;
        ++m_nRevision;
        // A newly displayed scene starts its real-time steps afresh.
        if (nScene == 0) m_bTimingReset = true;
    }
    return m_scene.SwapCurrentScene(nScene);
}

// The number given as nTake goes to the scene as its layer group, where -1 means every layer; the
// pause, take and end checks pass it on likewise.
int CKwSoftSceneCtrl2::Play3DMotion(int32_t nTake)
{
    EndStill();
    return m_scene.HasDisplayed() ? m_scene.Play(nTake, true) : 0;
}

int CKwSoftSceneCtrl2::Pause3DMotion(int32_t nTake)
{
    EndStill();
    return m_scene.HasDisplayed() ? m_scene.Play(nTake, false) : 0;
}

void CKwSoftSceneCtrl2::StepMotionFrame(int nFrames)
{
    EndStill();
    float fLongroll;
    {
        std::lock_guard lock(m_cs);
        fLongroll = m_fLongroll;
    }
    if (nFrames > 0) m_scene.StepDisplayed(nFrames, fLongroll);
}

int32_t CKwSoftSceneCtrl2::GetSceneTakeNum()
{
    // A flat caption's scene has the one take its effects run in.
    return m_scene.HasDisplayed() ? 1 : -1;
}

int CKwSoftSceneCtrl2::Take3DMotion(int32_t nTake)
{
    EndStill();
    if (m_scene.HasDisplayed()) m_scene.Take(nTake);
    return 0;
}

void CKwSoftSceneCtrl2::SetMode_RequestDraw(int bOn)
{
    std::lock_guard lock(m_cs);
    m_bRequestDraw = bOn != 0;
}

// While on, StepFrame moves the scene only for a pending DoRequestStep.
void CKwSoftSceneCtrl2::SetMode_RequestStep(int bOn)
{
    std::lock_guard lock(m_cs);
    m_bRequestStep = bOn != 0;
}

int CKwSoftSceneCtrl2::CheckMode_RequestDraw()
{
    std::lock_guard lock(m_cs);
    return m_bRequestDraw ? 1 : 0;
}

int CKwSoftSceneCtrl2::CheckMode_RequestStep()
{
    std::lock_guard lock(m_cs);
    return m_bRequestStep ? 1 : 0;
}

// Each of the nCount frames gets the full timeout, so 3 frames at 100 ms may take 300 ms. A
// timeout does not end the loop, and the result stays 258 even if later frames arrive.
uint32_t CKwSoftSceneCtrl2::DoRequestDraw(int nCount, uint32_t nMilliseconds)
{
    if (!m_scene.HasDisplayed()) return 0;
    std::unique_lock lock(m_cs);
    m_bStill = false;
    uint32_t nResult = 0;
    for (int i = 0; i < nCount; ++i) {
        const uint64_t nNext = m_nFrames + 1;
        if (!KwWaitFor(m_cv, lock, nMilliseconds, [&] { return m_nFrames >= nNext; })) nResult = kTimedOut;
    }
    return nResult;
}

uint32_t CKwSoftSceneCtrl2::DoRequestStep(int nSteps, uint32_t nMilliseconds)
{
    if (!m_scene.HasDisplayed()) return 0;
    std::unique_lock lock(m_cs);
    // A still must end here, or StepFrame would answer the request without moving the scene.
    m_bStill = false;
    const int n = nSteps <= 0 ? 1 : nSteps;
    // As the library: the request is one frame's step, waited for the
    // milliseconds times the steps asked.
    m_nStepsAsked = n;
    // The product is formed in 64 bits and kept below INFINITE, so a long finite wait never turns
    // into an endless one: 40 ms for 3 steps gives 120 ms.
    const uint64_t nTotal = nMilliseconds == INFINITE
                                ? INFINITE
                                : std::min<uint64_t>(uint64_t(nMilliseconds) * uint64_t(n), INFINITE - 1);
    return KwWaitFor(m_cv, lock, DWORD(nTotal), [&] { return m_nStepsAsked == 0; }) ? 0 : kTimedOut;
}

void CKwSoftSceneCtrl2::ReSet3DMotionAndTake()
{
    EndStill();
    if (m_scene.HasDisplayed()) m_scene.ResetMotion();
}

// With nothing displayed the end checks answer 1, so a caller polling for the end is not held up;
// CheckInfTake answers 0 for the same reason.
int CKwSoftSceneCtrl2::CheckEnd3DSceneMotion(int32_t nTake)
{
    return m_scene.HasDisplayed() ? m_scene.CheckEndSceneMotion(nTake) : 1;
}

int CKwSoftSceneCtrl2::CheckEnd3DMotion(int32_t nTake)
{
    return m_scene.HasDisplayed() ? m_scene.CheckEndMotion(nTake) : 1;
}

int CKwSoftSceneCtrl2::CheckStillEnd3DMotion(int32_t nTake)
{
    return m_scene.HasDisplayed() ? m_scene.CheckStillEnd(nTake) : 1;
}

int CKwSoftSceneCtrl2::CheckLastTake(int32_t nTake)
{
    return m_scene.HasDisplayed() ? m_scene.CheckLastTake(nTake) : 1;
}

int CKwSoftSceneCtrl2::CheckInfTake(int32_t nTake, int)
{
    return m_scene.HasDisplayed() ? m_scene.CheckInfTake(nTake) : 0;
}

int CKwSoftSceneCtrl2::FinishRepeatAnimTexture(uint32_t nObjectId)
{
    return m_scene.FinishRepeatAnim(int(nObjectId));
}

void CKwSoftSceneCtrl2::SetFixedSpeed(int bOn)
{
    std::lock_guard lock(m_cs);
    m_bFixedSpeed = bOn != 0;
}

void CKwSoftSceneCtrl2::SetStillPicture(int bOn)
{
    std::lock_guard lock(m_cs);
    if (std::exchange(m_bStill, bOn != 0) != (bOn != 0)) ++m_nRevision;
}

bool CKwSoftSceneCtrl2::IsStill() const
{
    std::lock_guard lock(m_cs);
    return m_bStill;
}

int CKwSoftSceneCtrl2::LoadCollada(const char16_t*)
{
    std::lock_guard lock(m_cs);
    m_bNeedsLibrary = true;
    return 0;
}

void CKwSoftSceneCtrl2::GetColladaTextureUri(const char16_t*, int, char16_t* pszBuffer, int nSize)
{
    if (pszBuffer && nSize > 0) pszBuffer[0] = 0;
}

int CKwSoftSceneCtrl2::SetCtrlTextureFrame(uint32_t nObjectId, int nFrame)
{
    EndStill();
    return m_scene.SetTextureFrame(int(nObjectId), nFrame);
}

void CKwSoftSceneCtrl2::AdjustLongrollSpeed(float fFactor)
{
    std::lock_guard lock(m_cs);
    m_fLongroll = fFactor;
}

int CKwSoftSceneCtrl2::SetAudioCtrl(void* pAudio)
{
    m_scene.SetAudioCtrl(pAudio);
    return 1;
}

int CKwSoftSceneCtrl2::GetSoundPath(int nSound, char16_t* pszBuffer, size_t nSize)
{
    // The cap keeps a large size_t from turning negative as an int.
    return m_scene.GetSoundPath(nSound, pszBuffer, int(std::min<size_t>(nSize, 1 << 20)));
}

int CKwSoftSceneCtrl2::GetSoundDelay(int nSound) { return m_scene.GetSoundDelay(nSound); }
int CKwSoftSceneCtrl2::IsExistSound(int nSound) { return m_scene.IsExistSound(nSound); }

// Works even while the display is switched off, unlike DrawSourcePicture. The buffer needs 4 bytes
// a pixel and is cleared first because DrawScene composites over what it finds; a refusal leaves
// it untouched.
int CKwSoftSceneCtrl2::DoCapture(uint8_t* pBuffer, int32_t nWidth, int32_t nHeight, int32_t, int32_t)
{
    if (!pBuffer || nWidth <= 0 || nHeight <= 0 || int64_t(nWidth) * nHeight > CKwSoftScene::kMaxPagePixels ||
        !m_scene.HasDisplayed())
        return 0;
    std::memset(pBuffer, 0, size_t(nWidth) * size_t(nHeight) * 4);
    m_scene.DrawScene(reinterpret_cast<uint32_t*>(pBuffer), nWidth, nHeight, -1, false);
    return 1;
}

bool CKwSoftSceneCtrl2::DrawSourcePicture(uint32_t* pDst, int nWidth, int nHeight)
{
    {
        std::lock_guard lock(m_cs);
        if (!m_bDisp) return false;
    }
    if (!pDst || nWidth <= 0 || nHeight <= 0 || !m_scene.HasDisplayed()) return false;
    std::fill_n(pDst, size_t(nWidth) * size_t(nHeight), 0u);
    m_scene.DrawScene(pDst, nWidth, nHeight, -1, false);
    return true;
}

bool CKwSoftSceneCtrl2::IsRealTimeStepping() const
{
    std::lock_guard lock(m_cs);
    return m_bFixedSpeed;
}

void CKwSoftSceneCtrl2::StepFrame()
{
    const int64_t nNow = KwClock().QueryPerformanceCounter();
    int nSteps = 0;
    bool bAsked = false;
    float fLongroll = 1.0f;
    {
        std::lock_guard lock(m_cs);
        int nElapsed = 0;
        const int64_t nFrequency = std::max<int64_t>(1, KwClock().QueryPerformanceFrequency());
        // After a reset no time has passed. Otherwise ticks become milliseconds (400000 ticks at
        // 10 MHz give 40), and a clock running backwards counts as 0.
        if (std::exchange(m_bTimingReset, false)) m_nRemainder = 0;
        else nElapsed = int(std::clamp<int64_t>((nNow - m_nLastStep) * 1000 / nFrequency, 0, 1 << 24));
        // Updated during a still too, so that time is not caught up afterwards.
        m_nLastStep = nNow;
        bAsked = m_nStepsAsked != 0;
        // A request or free-running mode gives one step; fixed speed turns elapsed time into
        // steps, m_nRemainder carrying over between calls.
        if (!m_bStill && (!m_bRequestStep || bAsked))
            nSteps = bAsked || !m_bFixedSpeed ? 1 : Ren2FixedSpeedSteps(nElapsed, m_nRemainder);
        fLongroll = m_fLongroll;
    }
    if (nSteps > 0 && m_scene.HasDisplayed()) m_scene.StepDisplayed(nSteps, fLongroll);
    if (!bAsked) return;
    {
        // Cleared only after the scene has moved, so a woken DoRequestStep finds its step done.
        // This happens without a displayed scene too, so the waiter is still released.
        std::lock_guard lock(m_cs);
        m_nStepsAsked = 0;
    }
    m_cv.notify_all();
}

// Moves the time base on without stepping, so fixed speed does not jump ahead after a rest.
void CKwSoftSceneCtrl2::RestFrame()
{
    const int64_t nNow = KwClock().QueryPerformanceCounter();
    std::lock_guard lock(m_cs);
    m_nLastStep = nNow;
    m_nRemainder = 0;
}

void CKwSoftSceneCtrl2::FrameDrawn()
{
    {
        std::lock_guard lock(m_cs);
        ++m_nFrames;
    }
    // Draw and step waiters share m_cv, so all are woken and each tests its own condition again.
    m_cv.notify_all();
}
