/*
 * Computes a fade level per target from the frame number and sends it with an on/off flag to the
 * frame state; separately, it stores full-slide settings and the frame count derived from them.
 * Set, the start calls and the clears change only the six fade records, and the result reaches the
 * frame state with the next SyncEnables or Step. SetStartPosition is the exception and writes
 * levels at once. Public calls that touch the records hold m_cs throughout, while the private
 * helpers rely on their caller for it. The slide store takes no lock.
 */
#include "board/actions/FullFade.h"

#include <algorithm>
#include <mutex>

#include "board/core/MioSession.h"
#include "board/core/MioThread.h"

// Targets 10 and 11 take records 4 and 5, which must match their places in kTargets.
int32_t CFullFadeControl::IndexOf(int32_t nTarget)
{
    if (nTarget >= 0 && nTarget <= 3) return nTarget;
    if (nTarget == 10 || nTarget == 11) return nTarget - 6;
    return -1;
}

CMioThread* CFullFadeControl::Thread() const { return m_pSession ? m_pSession->GetMioThread() : nullptr; }

void CFullFadeControl::SetLevels(int32_t i, float fLevel)
{
    CMioThread* pThread = Thread();
    if (!pThread) return;
    pThread->SetPlaneFadeLevel(kTargets[i], 0, fLevel);
    pThread->SetPlaneFadeLevel(kTargets[i], 1, fLevel);
}

// Setting a fade flag marks the frame state changed, which in a scrub
// shows the scrub frame again; so a flag is written only when it changes,
// or a scrub would never come to rest.
void CFullFadeControl::SetFlag(int32_t i, bool bOn)
{
    CMioThread* pThread = Thread();
    // Without a thread the remembered value is left alone, so the flag still goes out once there
    // is one.
    if (!pThread || m_nFlagWritten[i] == (bOn ? 1 : 0)) return;
    pThread->SetPlaneFade(kTargets[i], bOn);
    m_nFlagWritten[i] = bOn ? 1 : 0;
}

int32_t CFullFadeControl::SyncEnables()
{
    std::lock_guard lock(m_cs);
    int32_t nEnabled = 0;
    for (int32_t i = 0; i < 6; ++i) {
        // Disabled fades are passed on too, so a cleared one has its flag switched off here even
        // when no Step follows.
        SetFlag(i, m_fades[i].bEnable);
        if (m_fades[i].bEnable) ++nEnabled;
    }
    return nEnabled;
}

void CFullFadeControl::StepTarget(int32_t i, uint32_t f)
{
    SFade& fade = m_fades[i];
    if (!fade.bEnable) {
        SetLevels(i, 1.0f);
        SetFlag(i, false);
        fade.nState = 0;
        return;
    }
    // Up to and including the start frame the level holds the fade's first value, then it moves
    // linearly: with s = 100 and d = 50, frame 125 gives r = 0.5, frame 150 gives 1.0, and from
    // 151 the fade has ended. With a duration of 0 every later frame goes straight to the ended
    // branch, so the division never sees d = 0.
    const uint32_t s = fade.nStartFrame, d = fade.nDuration;
    const bool bOut = fade.nMode == 0;
    if (f <= s) {
        SetLevels(i, bOut ? 1.0f : 0.0f);
        fade.nState = 1;
    } else if (f - s <= d) {
        const float r = std::min(1.0f, static_cast<float>(f - s) / static_cast<float>(d));
        SetLevels(i, bOut ? 1.0f - r : r);
        fade.nState = 1;
    } else {
        SetLevels(i, bOut ? 0.0f : 1.0f);
        fade.nState = 2;
    }
    SetFlag(i, true);
}

bool CFullFadeControl::Step(uint32_t nFrame)
{
    std::lock_guard lock(m_cs);
    for (int32_t i = 0; i < 6; ++i) StepTarget(i, nFrame);
    // A waiting or running fade outranks an ended one, and an ended one outranks idle: states 2,
    // 0, 1 combine to 1.
    int32_t nCombined = 0;
    for (const SFade& fade : m_fades) {
        if (nCombined == 0) nCombined = fade.nState;
        else if (nCombined == 2 && fade.nState == 1) nCombined = 1;
    }
    m_nPlayMode = nCombined;
    return true;
}

bool CFullFadeControl::Set(int32_t nTarget, int32_t nMode, uint32_t nDuration, uint32_t nStartDelay)
{
    std::lock_guard lock(m_cs);
    const int32_t i = IndexOf(nTarget);
    if (i < 0) return true;
    SFade& fade = m_fades[i];
    if (nMode == -1) {
        fade = SFade {};
    } else {
        fade.bEnable = true;
        fade.nMode = nMode;
        fade.nDuration = nDuration;
        fade.nStartDelay = nStartDelay;
        // The delay serves as an absolute start frame until NowPlay or PlayFrameCount replaces it.
        fade.nStartFrame = nStartDelay;
        fade.nState = 0;
    }
    m_nPlayMode = 0;
    return true;
}

bool CFullFadeControl::ClearNo(int32_t nTarget)
{
    std::lock_guard lock(m_cs);
    const int32_t i = IndexOf(nTarget);
    if (i >= 0 && m_fades[i].bEnable) m_fades[i] = SFade {};
    return true;
}

bool CFullFadeControl::ClearAll()
{
    std::lock_guard lock(m_cs);
    for (SFade& fade : m_fades)
        if (fade.bEnable) fade = SFade {};
    m_nPlayMode = 0;
    return true;
}

bool CFullFadeControl::SetStartPosition()
{
    std::lock_guard lock(m_cs);
    // Enabled fade-ins go to 0.0, all other targets to 1.0. The records keep their start frames,
    // so the next Step overwrites these levels.
    for (int32_t i = 0; i < 6; ++i)
        SetLevels(i, !m_fades[i].bEnable || m_fades[i].nMode == 0 ? 1.0f : 0.0f);
    m_nPlayMode = 0;
    return true;
}

bool CFullFadeControl::PlayFrameCount(int32_t nTarget, uint32_t nFrame)
{
    std::lock_guard lock(m_cs);
    const int32_t i = IndexOf(nTarget);
    if (i >= 0 && m_fades[i].bEnable) m_fades[i].nStartFrame = nFrame;
    return true;
}

bool CFullFadeControl::NowPlay(int32_t nTarget, int32_t nOffset)
{
    std::lock_guard lock(m_cs);
    const int32_t i = IndexOf(nTarget);
    CMioThread* pThread = Thread();
    // Unsigned arithmetic lets a negative offset pull the start earlier: position 500, delay 10
    // and offset -5 give frame 505.
    if (i >= 0 && m_fades[i].bEnable)
        m_fades[i].nStartFrame = (pThread ? pThread->GetPosition() : 0) + m_fades[i].nStartDelay + static_cast<uint32_t>(nOffset);
    return true;
}

bool CFullFadeControl::ChangeStartDeley(int32_t nTarget, uint32_t nDelay)
{
    std::lock_guard lock(m_cs);
    const int32_t i = IndexOf(nTarget);
    // The start frame is overwritten as well, so a start set by NowPlay or PlayFrameCount is lost.
    if (i >= 0) m_fades[i].nStartDelay = m_fades[i].nStartFrame = nDelay;
    return true;
}

// A fade moved onto its own target stays as it was.
bool CFullFadeControl::ChangeTarget(int32_t nFrom, int32_t nTo)
{
    std::lock_guard lock(m_cs);
    const int32_t i = IndexOf(nFrom), j = IndexOf(nTo);
    if (i >= 0 && i == j) return true;
    // The copy is taken before the source is reset and carries the start frame along, so a running
    // fade goes on from the same point on its new target.
    const SFade moved = i >= 0 ? m_fades[i] : SFade {};
    if (i >= 0) m_fades[i] = SFade {};
    if (j >= 0) m_fades[j] = moved;
    return true;
}

uint32_t CFullFadeControl::GetStartFrameTime(int32_t nTarget)
{
    std::lock_guard lock(m_cs);
    const int32_t i = IndexOf(nTarget);
    return i >= 0 ? m_fades[i].nStartFrame : 0;
}

uint32_t CFullFadeControl::GetStartDeley(int32_t nTarget)
{
    std::lock_guard lock(m_cs);
    const int32_t i = IndexOf(nTarget);
    return i >= 0 ? m_fades[i].nStartDelay : 0;
}

int32_t CFullFadeControl::GetPlayModeNo(int32_t nTarget)
{
    std::lock_guard lock(m_cs);
    const int32_t i = IndexOf(nTarget);
    return i >= 0 ? m_fades[i].nState : 0;
}

int32_t CFullFadeControl::GetPlayMode()
{
    std::lock_guard lock(m_cs);
    return m_nPlayMode;
}

// ---- Full slides ------------------------------------------------------

CFullSlide::CFullSlide(CMioSession* pSession)
{
    if (!pSession) return;
    m_nWidth = static_cast<int32_t>(pSession->m_resolution.ulWidth);
    m_nHeight = static_cast<int32_t>(pSession->m_resolution.ulHeight);
}

const CFullSlide::SRecord& CFullSlide::Record(int32_t nNo) const
{
    static const SRecord s_empty;
    return nNo >= 0 && nNo <= 3 ? m_records[nNo] : s_empty;
}

bool CFullSlide::Set(int32_t nNo, int32_t nValue, int32_t nDirection, int32_t nSpeed, int32_t nSpeedMode,
                     int32_t nStartFrame)
{
    if (nNo < 0 || nNo > 3) return false;
    SRecord& r = m_records[nNo];
    // A new setting is disabled, even over an enabled record, until Enable is called.
    r.bEnable = false;
    r.nPlayMode = 0;
    r.nValue = nValue;
    r.nDirection = nDirection;
    r.nSpeedMode = nSpeedMode;
    r.nStartFrame = nStartFrame;
    // In the non-zero modes the speed is a distance per step: 1920 / 8 gives 240 steps, and the
    // floor of 1 prevents a division by zero. In mode 0 the step count is twice the speed.
    if (nSpeedMode != 0) {
        if (nSpeed < 1) nSpeed = 1;
        r.nSteps = (nDirection == 2 || nDirection == 3 ? m_nHeight : m_nWidth) / nSpeed;
    } else {
        r.nSteps = 2 * nSpeed;
    }
    r.nSpeed = nSpeed;
    // Two steps go into a frame, with a margin added: 240 steps give 242 / 2 + 1 = 122 frames.
    r.nFrameCount = (r.nSteps + 2) / 2 + 1;
    return true;
}

bool CFullSlide::Enable(int32_t nNo, bool bEnable)
{
    if (nNo < 0 || nNo > 3) return false;
    m_records[nNo].bEnable = bEnable;
    return true;
}

bool CFullSlide::Clear(int32_t nNo)
{
    if (nNo < 0 || nNo > 3) return false;
    m_records[nNo] = SRecord {};
    return true;
}

bool CFullSlide::AllClear()
{
    for (SRecord& r : m_records) r = SRecord {};
    return true;
}
