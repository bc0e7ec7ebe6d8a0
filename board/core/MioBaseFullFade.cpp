// The board object's forwarders to a channel's full-screen fade control
// and full-slide store.
#include "board/core/MioBase.h"

#include "board/actions/FullFade.h"
#include "board/core/MioSession.h"

namespace {

constexpr const char16_t* kPlaneError = u"Plane No. Error";

template <class R, class F>
R OnFade(CMioBase& board, int32_t nChannel, R fail, F&& fn)
{
    CMioSession* pSession = board.CheckedSession(nChannel);
    return pSession && pSession->m_pFullFade ? fn(*pSession->m_pFullFade) : fail;
}

// Only numbers 0 and 1 reach the store.
template <class R, class F>
R OnFullSlide(CMioBase& board, int32_t nChannel, int32_t nNo, R fail, F&& fn)
{
    CMioSession* pSession = board.CheckedSession(nChannel);
    if (!pSession || !pSession->m_pFullSlide) return fail;
    if (nNo != 0 && nNo != 1) {
        board.SetLastError(kPlaneError);
        return fail;
    }
    return fn(*pSession->m_pFullSlide);
}

} // namespace

bool CMioBase::FullFadeSet(int32_t nChannel, int32_t nTarget, int32_t nMode, uint32_t nDuration, uint32_t nStartDelay)
{
    return OnFade(*this, nChannel, false, [&](CFullFadeControl& f) {
        if (!CFullFadeControl::IsTarget(nTarget)) {
            SetLastError(kPlaneError);
            return false;
        }
        return f.Set(nTarget, nMode, nDuration, nStartDelay);
    });
}

bool CMioBase::FullFadeClearNo(int32_t nChannel, int32_t nTarget)
{
    return OnFade(*this, nChannel, false, [&](CFullFadeControl& f) { return f.ClearNo(nTarget); });
}

bool CMioBase::FullFadeClearAll(int32_t nChannel)
{
    return OnFade(*this, nChannel, false, [](CFullFadeControl& f) { return f.ClearAll(); });
}

bool CMioBase::FullFadeSetStartPosition(int32_t nChannel)
{
    return OnFade(*this, nChannel, false, [](CFullFadeControl& f) { return f.SetStartPosition(); });
}

bool CMioBase::FullFadePlayFrameCount(int32_t nChannel, int32_t nTarget, uint32_t nFrame)
{
    return OnFade(*this, nChannel, false, [&](CFullFadeControl& f) { return f.PlayFrameCount(nTarget, nFrame); });
}

bool CMioBase::FullFadeNowPlay(int32_t nChannel, int32_t nTarget, int32_t nOffset)
{
    return OnFade(*this, nChannel, false, [&](CFullFadeControl& f) { return f.NowPlay(nTarget, nOffset); });
}

bool CMioBase::FullFadeChangeStartDeley(int32_t nChannel, int32_t nTarget, uint32_t nDelay)
{
    return OnFade(*this, nChannel, false, [&](CFullFadeControl& f) { return f.ChangeStartDeley(nTarget, nDelay); });
}

bool CMioBase::FullFadeChangeTarget(int32_t nChannel, int32_t nFrom, int32_t nTo)
{
    return OnFade(*this, nChannel, false, [&](CFullFadeControl& f) { return f.ChangeTarget(nFrom, nTo); });
}

uint32_t CMioBase::FullFadeGetStartFrameTiem(int32_t nChannel, int32_t nTarget)
{
    return OnFade(*this, nChannel, 0u, [&](CFullFadeControl& f) { return f.GetStartFrameTime(nTarget); });
}

uint32_t CMioBase::FullFadeGetStartDeley(int32_t nChannel, int32_t nTarget)
{
    return OnFade(*this, nChannel, 0u, [&](CFullFadeControl& f) { return f.GetStartDeley(nTarget); });
}

int32_t CMioBase::FullFadeGetPlayModeNo(int32_t nChannel, int32_t nTarget)
{
    return OnFade(*this, nChannel, 0, [&](CFullFadeControl& f) { return f.GetPlayModeNo(nTarget); });
}

int32_t CMioBase::FullFadeGetPlayMode(int32_t nChannel)
{
    return OnFade(*this, nChannel, 0, [](CFullFadeControl& f) { return f.GetPlayMode(); });
}

bool CMioBase::FullSlideSet(int32_t nChannel, int32_t nNo, int32_t nValue, int32_t nDirection, int32_t nSpeed,
                            int32_t nSpeedMode, int32_t nStartFrame)
{
    return OnFullSlide(*this, nChannel, nNo, false, [&](CFullSlide& s) {
        return s.Set(nNo, nValue, nDirection, nSpeed, nSpeedMode, nStartFrame);
    });
}

bool CMioBase::FullSlideEnable(int32_t nChannel, int32_t nNo, bool bEnable)
{
    return OnFullSlide(*this, nChannel, nNo, false, [&](CFullSlide& s) { return s.Enable(nNo, bEnable); });
}

bool CMioBase::FullSlideGetEnable(int32_t nChannel, int32_t nNo)
{
    return OnFullSlide(*this, nChannel, nNo, false, [&](CFullSlide& s) { return s.GetEnable(nNo); });
}

bool CMioBase::FullSlideClear(int32_t nChannel, int32_t nNo)
{
    return OnFullSlide(*this, nChannel, nNo, false, [&](CFullSlide& s) { return s.Clear(nNo); });
}

bool CMioBase::FullSlideAllClear(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel);
    return pSession && pSession->m_pFullSlide && pSession->m_pFullSlide->AllClear();
}

uint32_t CMioBase::FullSlideGetStartFrameTime(int32_t nChannel, int32_t nNo)
{
    return OnFullSlide(*this, nChannel, nNo, 0u, [&](CFullSlide& s) { return s.GetStartFrameTime(nNo); });
}

uint32_t CMioBase::FullSlideGetFrameCount(int32_t nChannel, int32_t nNo)
{
    return OnFullSlide(*this, nChannel, nNo, 0u, [&](CFullSlide& s) { return s.GetFrameCount(nNo); });
}

int32_t CMioBase::FullSlideGetPlayMode(int32_t nChannel, int32_t nNo)
{
    return OnFullSlide(*this, nChannel, nNo, 0, [&](CFullSlide& s) { return s.GetPlayMode(nNo); });
}
