// The board object's forwarders to a channel's two rolls.
#include "board/core/MioBase.h"

#include "board/actions/RollSp.h"
#include "board/core/MioSession.h"

namespace {

// fn(roll) on the channel's roll (bRoll3: the roll 3), or fail when the
// channel's checks fail.
template <class R, class F>
R OnRoll(CMioBase& board, int32_t nChannel, bool bRoll3, R fail, F&& fn)
{
    CMioSession* pSession = board.CheckedSession(nChannel);
    CRollSp* pRoll = !pSession ? nullptr : bRoll3 ? pSession->m_pRollSp3 : pSession->m_pRollSp;
    return pRoll ? fn(*pRoll) : fail;
}

template <class R, class F>
R OnRoll3(CMioBase& board, int32_t nChannel, R fail, F&& fn)
{
    CMioSession* pSession = board.CheckedSession(nChannel);
    return pSession && pSession->m_pRollSp3 ? fn(*pSession->m_pRollSp3) : fail;
}

} // namespace

bool CMioBase::SetRoll(int32_t nChannel, bool bRoll3, int32_t nPlane, int32_t nMode, int32_t nDirection,
                       int32_t nSpeed, int32_t nSpeedInTenths, int32_t nStartFrame, int32_t nSpare, void* pPicture,
                       int32_t x, int32_t y, int32_t nWidth, int32_t nHeight)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession || !CheckPlane(nPlane)) return false;
    CRollSp* pRoll = bRoll3 ? pSession->m_pRollSp3 : pSession->m_pRollSp;
    return pRoll && pRoll->Set(GetPlane(nChannel, nPlane), nMode, nDirection, nSpeed, nSpeedInTenths,
                               static_cast<uint32_t>(nStartFrame), nSpare, static_cast<CKWFrameBuffer*>(pPicture), x,
                               y, nWidth, nHeight);
}

bool CMioBase::RollSet(int32_t nChannel, int32_t nPlane, int32_t nMode, int32_t nDirection, int32_t nSpeed,
                       int32_t nSpeedInTenths, int32_t nStartFrame, int32_t nSpare, void* pPicture, int32_t x,
                       int32_t y, int32_t nWidth, int32_t nHeight)
{
    return SetRoll(nChannel, false, nPlane, nMode, nDirection, nSpeed, nSpeedInTenths, nStartFrame, nSpare, pPicture,
                   x, y, nWidth, nHeight);
}

bool CMioBase::Roll3Set(int32_t nChannel, int32_t nPlane, int32_t nMode, int32_t nDirection, int32_t nSpeed,
                        int32_t nSpeedInTenths, int32_t nStartFrame, int32_t nSpare, void* pPicture, int32_t x,
                        int32_t y, int32_t nWidth, int32_t nHeight)
{
    return SetRoll(nChannel, true, nPlane, nMode, nDirection, nSpeed, nSpeedInTenths, nStartFrame, nSpare, pPicture,
                   x, y, nWidth, nHeight);
}

bool CMioBase::RollPlay(int32_t nChannel) { return OnRoll(*this, nChannel, false, false, [](CRollSp& r) { return r.Play(); }); }
bool CMioBase::RollStop(int32_t nChannel) { return OnRoll(*this, nChannel, false, false, [](CRollSp& r) { return r.Stop(); }); }
bool CMioBase::RollClear(int32_t nChannel) { return OnRoll(*this, nChannel, false, false, [](CRollSp& r) { return r.Clear(); }); }

bool CMioBase::RollNowPlay(int32_t nChannel, int32_t nOffset)
{
    return OnRoll(*this, nChannel, false, false, [&](CRollSp& r) { return r.NowPlay(nOffset); });
}

bool CMioBase::RollPlayFrameCount(int32_t nChannel, uint32_t nFrame)
{
    return OnRoll(*this, nChannel, false, false, [&](CRollSp& r) { return r.PlayFrameCount(nFrame); });
}

uint32_t CMioBase::GetFrameCount(int32_t nChannel)
{
    return OnRoll(*this, nChannel, false, 0u, [](CRollSp& r) { return r.GetFrameCount(); });
}

int32_t CMioBase::RollGetPlayMode(int32_t nChannel)
{
    return OnRoll(*this, nChannel, false, 0, [](CRollSp& r) { return r.GetPlayMode(); });
}

bool CMioBase::Roll3Play(int32_t nChannel) { return OnRoll(*this, nChannel, true, false, [](CRollSp& r) { return r.Play(); }); }
bool CMioBase::Roll3Stop(int32_t nChannel) { return OnRoll(*this, nChannel, true, false, [](CRollSp& r) { return r.Stop(); }); }
bool CMioBase::Roll3Clear(int32_t nChannel) { return OnRoll(*this, nChannel, true, false, [](CRollSp& r) { return r.Clear(); }); }

bool CMioBase::Roll3NowPlay(int32_t nChannel, int32_t nOffset)
{
    return OnRoll(*this, nChannel, true, false, [&](CRollSp& r) { return r.NowPlay(nOffset); });
}

bool CMioBase::Roll3PlayFrameCount(int32_t nChannel, uint32_t nFrame)
{
    return OnRoll(*this, nChannel, true, false, [&](CRollSp& r) { return r.PlayFrameCount(nFrame); });
}

uint32_t CMioBase::Roll3GetFrameCount(int32_t nChannel)
{
    return OnRoll(*this, nChannel, true, 0u, [](CRollSp& r) { return r.GetFrameCount(); });
}

int32_t CMioBase::Roll3GetPlayMode(int32_t nChannel)
{
    return OnRoll(*this, nChannel, true, 0, [](CRollSp& r) { return r.GetPlayMode(); });
}

bool CMioBase::Roll3SetRollSpeedPixel(int32_t nChannel, int32_t nSpeed)
{
    return OnRoll3(*this, nChannel, false, [&](CRollSp3& r) { return r.SetRollSpeedPixel(nSpeed); });
}

bool CMioBase::Roll3AddRollSpeedPixel(int32_t nChannel, int32_t nAmount)
{
    return OnRoll3(*this, nChannel, false, [&](CRollSp3& r) { return r.AddRollSpeedPixel(nAmount); });
}

bool CMioBase::Roll3SubRollSpeedPixel(int32_t nChannel, int32_t nAmount)
{
    return OnRoll3(*this, nChannel, false, [&](CRollSp3& r) { return r.SubRollSpeedPixel(nAmount); });
}

int32_t CMioBase::Roll3GetRollSpeedPixcel(int32_t nChannel)
{
    return OnRoll3(*this, nChannel, 0, [](CRollSp3& r) { return r.GetRollSpeedPixel(); });
}
