// The board object's forwarders to a channel's action list: the actions of
// every kind and the scrolls.
#include "board/core/MioBase.h"

#include "board/actions/ActionControl.h"
#include "board/actions/Scroll.h"
#include "board/core/MioSession.h"

namespace {

constexpr const char16_t* kPlaneError = u"Plane No. Error";
constexpr int32_t kInvalidData = static_cast<int32_t>(0xFFFFFFFFu);

// fn(scroll) on the scroll at the list position, or invalid: also when the
// channel's checks fail (the caller's fail value is the invalid one, or
// given apart as fail).
template <class R, class F>
R OnScroll(CMioBase& board, int32_t nChannel, int32_t nPosition, R fail, R invalid, bool bActionLock, F&& fn)
{
    CActionControl* pActions = board.CheckedActions(nChannel);
    if (!pActions) return fail;
    return pActions->AtPosition(CActionControl::kScroll, nPosition, invalid, bActionLock,
                                [&](CAction& a) -> R { return fn(static_cast<CScroll&>(a)); });
}

} // namespace

CActionControl* CMioBase::CheckedActions(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel);
    return pSession ? &pSession->m_actionControl : nullptr;
}

int32_t CMioBase::GetActionCount(int32_t nChannel)
{
    CActionControl* p = CheckedActions(nChannel);
    return p ? p->GetActionCount() : 0;
}

bool CMioBase::ActionClearAll(int32_t nChannel)
{
    CActionControl* p = CheckedActions(nChannel);
    return p && p->ActionClearAll();
}

bool CMioBase::SetActionPlane(int32_t nChannel, int32_t nPlane)
{
    CActionControl* p = CheckedActions(nChannel);
    if (!p) return false;
    if (!p->SetActionPlane(nPlane)) {
        SetLastError(kPlaneError);
        return false;
    }
    return true;
}

// The target plane indexes the channel's planes as the clipping plane
// does, so it is checked alike.
int32_t CMioBase::SetScroll(int32_t nChannel, int32_t nDirection, int32_t nSpeed, int32_t nSpeedInPixels,
                            int32_t nStartFrame, int32_t nPlane, int32_t x, int32_t y, int32_t nWidth,
                            int32_t nHeight, int32_t nTargetPlane)
{
    CActionControl* p = CheckedActions(nChannel);
    if (!p) return 0;
    if (static_cast<uint32_t>(nPlane) > 3 || static_cast<uint32_t>(nTargetPlane) > 3) {
        SetLastError(kPlaneError);
        return 0;
    }
    CKwfbCs* pPlane = GetPlane(nChannel, nPlane);
    CKwfbCs* pTarget = GetPlane(nChannel, nTargetPlane);
    const int32_t nPosition = p->Create<CScroll>([&](CScroll& s) {
        return s.SetUp(nDirection, nSpeed, nSpeedInPixels, static_cast<uint32_t>(nStartFrame), x, y, nWidth, nHeight,
                       pTarget, pPlane);
    });
    return nPosition < 0 ? 0 : nPosition;
}

int32_t CMioBase::AddScrollData(int32_t nChannel, int32_t nPosition, void* pImage)
{
    return OnScroll(*this, nChannel, nPosition, 0, kInvalidData, true,
                    [&](CScroll& s) { return s.AddData(static_cast<CKWFrameBuffer*>(pImage)); });
}

bool CMioBase::DelScrollData(int32_t nChannel, int32_t nPosition, int32_t nIndex)
{
    return OnScroll(*this, nChannel, nPosition, false, false, false, [&](CScroll& s) { return s.DelData(nIndex); });
}

bool CMioBase::ClearScrollData(int32_t nChannel, int32_t nPosition)
{
    return OnScroll(*this, nChannel, nPosition, false, false, false, [](CScroll& s) { return s.ClearData(); });
}

bool CMioBase::StartScroll(int32_t nChannel, int32_t nPosition)
{
    return OnScroll(*this, nChannel, nPosition, false, false, false, [](CScroll& s) { return s.Start(); });
}

bool CMioBase::StopScroll(int32_t nChannel, int32_t nPosition)
{
    return OnScroll(*this, nChannel, nPosition, false, false, false, [](CScroll& s) { return s.Stop(); });
}

int32_t CMioBase::ScrollStartAll(int32_t nChannel)
{
    CActionControl* p = CheckedActions(nChannel);
    if (!p) return 0;
    p->ForEachKind(CActionControl::kScroll, [](CAction& a) { static_cast<CScroll&>(a).Start(); });
    return 1;
}

int32_t CMioBase::ScrollStopAll(int32_t nChannel)
{
    CActionControl* p = CheckedActions(nChannel);
    if (!p) return 0;
    p->ForEachKind(CActionControl::kScroll, [](CAction& a) { static_cast<CScroll&>(a).Stop(); });
    return 1;
}

int32_t CMioBase::ScrollGetPlayMode(int32_t nChannel, int32_t nPosition)
{
    return OnScroll(*this, nChannel, nPosition, 0, 0, false, [](CScroll& s) { return s.GetPlayMode(); });
}

uint32_t CMioBase::ScrollGetFrameCount(int32_t nChannel, int32_t nPosition)
{
    return OnScroll(*this, nChannel, nPosition, 0u, 0u, false, [](CScroll& s) { return s.GetFrameCount(); });
}

uint32_t CMioBase::ScrollGetStartFrameTime(int32_t nChannel, int32_t nPosition)
{
    return OnScroll(*this, nChannel, nPosition, 0u, 0u, false, [](CScroll& s) { return s.GetStartFrameTime(); });
}

bool CMioBase::ScrollGetScrollInfo(int32_t nChannel, int32_t nPosition, int32_t* pnFirst, int32_t* pnLast)
{
    return OnScroll(*this, nChannel, nPosition, false, false, false,
                    [&](CScroll& s) { return s.GetScrollInfo(pnFirst, pnLast); });
}

int32_t CMioBase::ScrollGetScrollMode(int32_t nChannel, int32_t nPosition)
{
    return OnScroll(*this, nChannel, nPosition, 0, 0, false, [](CScroll& s) { return s.GetScrollMode(); });
}

bool CMioBase::ScrollSetScrollMode(int32_t nChannel, int32_t nPosition, int32_t nMode)
{
    return OnScroll(*this, nChannel, nPosition, false, false, false, [&](CScroll& s) { return s.SetScrollMode(nMode); });
}

bool CMioBase::ScrollSetDispInterval(int32_t nChannel, int32_t nPosition, uint32_t nInterval)
{
    return OnScroll(*this, nChannel, nPosition, false, false, false,
                    [&](CScroll& s) { return s.SetDispInterval(nInterval); });
}

CKwEvent* CMioBase::ScrollGetStartDispEvent(int32_t nChannel, int32_t nPosition)
{
    return OnScroll<CKwEvent*>(*this, nChannel, nPosition, nullptr, nullptr, false,
                               [](CScroll& s) { return s.GetStartDispEvent(); });
}

CKwEvent* CMioBase::ScrollGetEndDispEvent(int32_t nChannel, int32_t nPosition)
{
    return OnScroll<CKwEvent*>(*this, nChannel, nPosition, nullptr, nullptr, false,
                               [](CScroll& s) { return s.GetEndDispEvent(); });
}

CKwEvent* CMioBase::ScrollGetAddEnableEvent(int32_t nChannel, int32_t nPosition)
{
    return OnScroll<CKwEvent*>(*this, nChannel, nPosition, nullptr, nullptr, false,
                               [](CScroll& s) { return s.GetAddEnableEvent(); });
}

void* CMioBase::ScrollGetDebugPtr(int32_t nChannel, int32_t nPosition)
{
    return OnScroll<void*>(*this, nChannel, nPosition, nullptr, nullptr, false,
                           [](CScroll& s) { return s.GetDebugPtr(); });
}
