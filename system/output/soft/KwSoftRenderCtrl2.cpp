/*
 * Composes two places into one frame, drawing place 1 first so that place 0 lands over it. Each
 * place carries its own countdown: below zero its picture is copied plainly, and from zero up it
 * goes through the change drawing, so a finished change keeps its end state until a reset, a
 * detach or a new attach. Callers attach a scene, set its change, start it and poll for its end,
 * while DrawFrame spends the countdown. One lock guards all of this, and a revision count tells a
 * renderer that the frame would differ.
 */
#include "system/output/soft/KwSoftRenderCtrl2.h"

#include <algorithm>
#include <utility>

#include "platform/Clock.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl_Entry.h"
#include "system/output/soft/KwSoftSceneChange.h"

CKwSoftRenderCtrl2::CKwSoftRenderCtrl2(int nWidth, int nHeight)
    : m_nWidth(std::max(nWidth, 1)), m_nHeight(std::max(nHeight, 1))
{
}

// Expects m_cs to be held. A null scene gives -1, since it would otherwise match an empty place.
int CKwSoftRenderCtrl2::PlaceOf(const CVyr3DR2_SceneCtrl* pScene) const
{
    for (int i = 0; i < 2; ++i)
        if (pScene && m_places[i].pScene == pScene) return i;
    return -1;
}

int CKwSoftRenderCtrl2::AttachScene(CVyr3DR2_SceneCtrl* pScene, int nPlace)
{
    if (nPlace != 0 && nPlace != 1) return 0;
    auto* pSource = dynamic_cast<IKwSoftPictureSource*>(pScene);
    std::lock_guard lock(m_cs);
    ++m_nRevision;
    CPlace& p = m_places[nPlace];
    // Only the countdown is dropped: type, direction, frames and delay stay for whichever scene
    // comes next.
    p.change.nCountdown = -1;
    p.pScene = pSource ? pScene : nullptr;
    p.pSource = pSource;
    return 1;
}

int CKwSoftRenderCtrl2::DetachScene(CVyr3DR2_SceneCtrl* pScene)
{
    std::lock_guard lock(m_cs);
    ++m_nRevision;
    const int n = PlaceOf(pScene);
    if (n < 0) return 0;
    m_places[n].pScene = nullptr;
    m_places[n].pSource = nullptr;
    m_places[n].change.nCountdown = -1;
    return 1;
}

void CKwSoftRenderCtrl2::SwapPriority()
{
    // The changes belong to the places, not to the scenes: they stay.
    std::lock_guard lock(m_cs);
    ++m_nRevision;
    // If place 0 stands at 5, the scene arriving from place 1 carries on from 5.
    std::swap(m_places[0].pScene, m_places[1].pScene);
    std::swap(m_places[0].pSource, m_places[1].pSource);
}

void CKwSoftRenderCtrl2::SetViewport(int32_t nWidth, int32_t nHeight)
{
    std::lock_guard lock(m_cs);
    // Both sizes are taken whatever the first comparison says.
    const bool bWidth = std::exchange(m_nWidth, std::max(nWidth, 1)) != std::max(nWidth, 1);
    const bool bHeight = std::exchange(m_nHeight, std::max(nHeight, 1)) != std::max(nHeight, 1);
    if (bWidth || bHeight) ++m_nRevision;
}

int CKwSoftRenderCtrl2::DsipSwitch(int bOn)
{
    std::lock_guard lock(m_cs);
    if (std::exchange(m_bDisp, bOn != 0) != (bOn != 0)) ++m_nRevision;
    return 1;
}

void CKwSoftRenderCtrl2::SetSceneChangeFrame(CVyr3DR2_SceneCtrl* pScene, int nFrames)
{
    std::lock_guard lock(m_cs);
    // A scene in neither place is ignored, so it must be attached first. DrawFrame reads the frame
    // count too, so a new value in mid-change alters the progress but not the countdown.
    if (const int n = PlaceOf(pScene); n >= 0) m_places[n].change.nFrames = nFrames;
}

void CKwSoftRenderCtrl2::SetSceneChangeEffect_Type(CVyr3DR2_SceneCtrl* pScene, int32_t nType)
{
    std::lock_guard lock(m_cs);
    if (const int n = PlaceOf(pScene); n >= 0) m_places[n].change.nType = nType;
}

void CKwSoftRenderCtrl2::SetSceneChangeEffect_Direction(CVyr3DR2_SceneCtrl* pScene, int32_t nDirection)
{
    std::lock_guard lock(m_cs);
    if (const int n = PlaceOf(pScene); n >= 0) m_places[n].change.nDirection = nDirection;
}

void CKwSoftRenderCtrl2::SetSceneChangeDelay(CVyr3DR2_SceneCtrl* pScene, int nFrames)
{
    std::lock_guard lock(m_cs);
    if (const int n = PlaceOf(pScene); n >= 0) m_places[n].change.nDelay = nFrames;
}

int CKwSoftRenderCtrl2::StartSceneChange(CVyr3DR2_SceneCtrl* pScene)
{
    std::lock_guard lock(m_cs);
    ++m_nRevision;
    const int n = PlaceOf(pScene);
    if (n < 0) return 0;
    CChange& c = m_places[n].change;
    // With 30 frames and a delay of 10 the count starts at 40 and stays above 30 during the delay.
    c.nCountdown = c.nFrames + c.nDelay;
    c.nSteppedAt = KwClock().QueryPerformanceCounter();
    c.nRemainder = 0;
    if (!KwSoftDrawsSceneChange(c.nType, c.nDirection)) m_bNeedsLibrary = true;
    return c.nCountdown;
}

void CKwSoftRenderCtrl2::ResetSceneChange(CVyr3DR2_SceneCtrl* pScene)
{
    std::lock_guard lock(m_cs);
    if (const int n = PlaceOf(pScene); n >= 0 && std::exchange(m_places[n].change.nCountdown, -1) >= 0) ++m_nRevision;
}

int CKwSoftRenderCtrl2::CheckEndSceneChange(CVyr3DR2_SceneCtrl* pScene)
{
    std::lock_guard lock(m_cs);
    const int n = PlaceOf(pScene);
    // An unattached scene counts as ended, so a caller polling for the end does not wait on it.
    return n < 0 || m_places[n].change.nCountdown < 1 ? 1 : 0;
}

// Countdown steps do not raise the revision, so a renderer has to ask this as well.
bool CKwSoftRenderCtrl2::IsChanging()
{
    std::lock_guard lock(m_cs);
    for (const CPlace& p : m_places)
        if (p.pSource && p.change.nCountdown > 0) return true;
    return false;
}

bool CKwSoftRenderCtrl2::TakeNeedsLibrary()
{
    std::lock_guard lock(m_cs);
    return std::exchange(m_bNeedsLibrary, false);
}

// Kept by the clock, the frame shows the change as it stands at the
// frame's time, a late frame stepping past what it missed; otherwise
// every drawn frame shows the next step.
int CKwSoftRenderCtrl2::CountDown(CPlace& place)
{
    CChange& c = place.change;
    const int nCountdown = c.nCountdown;
    if (nCountdown <= 0) return nCountdown;
    const int64_t nNow = KwClock().QueryPerformanceCounter();
    const bool bTimed = place.pSource->IsRealTimeStepping();
    int nSteps = 1;
    if (bTimed) {
        const int64_t nFrequency = std::max<int64_t>(1, KwClock().QueryPerformanceFrequency());
        // A loop that slept for weeks must not wrap the count.
        const int nElapsed =
            static_cast<int>(std::clamp<int64_t>((nNow - c.nSteppedAt) * 1000 / nFrequency, 0, 1 << 24));
        // Advances by whole milliseconds only, leaving the fraction for the next call: at
        // 10,000,000 counts a second, 166,667 counts give 16 ms and 6,667 stay. A clock that went
        // back restarts the measure from now.
        c.nSteppedAt = nNow < c.nSteppedAt ? nNow : c.nSteppedAt + nElapsed * nFrequency / 1000;
        nSteps = Ren2FixedSpeedSteps(nElapsed, c.nRemainder);
    } else {
        // Kept current so that a source switching to real time is not charged for the frames
        // already stepped.
        c.nSteppedAt = nNow;
    }
    // Stops at 0, because a negative count would mean no change at all.
    nSteps = std::min(nSteps, nCountdown);
    c.nCountdown = nCountdown - nSteps;
    // From 30, a timed place taking two steps shows 28, while an untimed one shows 30 and leaves
    // 29.
    return bTimed ? nCountdown - nSteps : nCountdown;
}

// pFrame may be null: nothing is painted, but countdowns still advance, as they do with the
// display off.
void CKwSoftRenderCtrl2::DrawFrame(uint32_t* pFrame)
{
    std::lock_guard lock(m_cs);
    const size_t nPixels = size_t(m_nWidth) * size_t(m_nHeight);
    if (pFrame) std::fill_n(pFrame, nPixels, 0u);
    m_picture.resize(nPixels);
    for (int n = 1; n >= 0; --n) {
        CPlace& p = m_places[n];
        // A source with nothing to show skips CountDown, so its change waits.
        if (!p.pSource || !p.pSource->DrawSourcePicture(m_picture.data(), m_nWidth, m_nHeight)) continue;
        if (p.change.nCountdown >= 0) {
            const int nShown = CountDown(p);
            if (m_bDisp && pFrame)
                KwSoftDrawSceneChange(m_picture.data(), pFrame, m_nWidth, m_nHeight, p.change.nType,
                                      p.change.nDirection, KwSoftSceneChangeProgress(nShown, p.change.nFrames));
        } else if (m_bDisp && pFrame) {
            // The plain picture covers the frame without blending.
            std::copy_n(m_picture.data(), nPixels, pFrame);
        }
    }
}
