// The board object's forwarders to the scrolls 2 of a channel's action
// list, addressed by number.
#include "board/core/MioBase.h"

#include "board/actions/ActionControl.h"
#include "board/actions/Scroll2.h"
#include "board/core/MioSession.h"

namespace {

constexpr int32_t kNoMatch = static_cast<int32_t>(0xFFFFFFFFu);

// fn(scroll) on every scroll 2 with the number: the last result, noMatch
// when none has it, fail when the channel's checks fail.
template <class R, class F>
R OnScroll2(CMioBase& board, int32_t nChannel, int32_t nNo, R fail, R noMatch, F&& fn)
{
    CActionControl* pActions = board.CheckedActions(nChannel);
    if (!pActions) return fail;
    return pActions->ForEachNoLast(CActionControl::kScroll2, nNo, noMatch,
                                   [&](CAction& a) -> R { return fn(static_cast<CScroll2&>(a)); });
}

template <class F>
int32_t OnEveryScroll2(CMioBase& board, int32_t nChannel, F&& fn)
{
    CActionControl* pActions = board.CheckedActions(nChannel);
    if (!pActions) return 0;
    pActions->ForEachKind(CActionControl::kScroll2, [&](CAction& a) { fn(static_cast<CScroll2&>(a)); });
    return 1;
}

} // namespace

// The target plane indexes the channel's planes as the clipping plane
// does, so it is checked alike.
int32_t CMioBase::SetScroll2(int32_t nChannel, int32_t nNo, int32_t nDirection, float fSpeed, int32_t nSpeedInPixels,
                             int32_t nStartDelay, int32_t nPlane, int32_t x, int32_t y, int32_t nWidth,
                             int32_t nHeight, int32_t nTargetPlane)
{
    CActionControl* p = CheckedActions(nChannel);
    if (!p) return 0;
    if (!CheckPlane(nPlane) || !CheckPlane(nTargetPlane)) return 0;
    CKwfbCs* pPlane = GetPlane(nChannel, nPlane);
    CKwfbCs* pTarget = GetPlane(nChannel, nTargetPlane);
    const int32_t nPosition = p->Create<CScroll2>([&](CScroll2& s) {
        return s.SetUp(nNo, nDirection, fSpeed, nSpeedInPixels, static_cast<uint32_t>(nStartDelay), x, y, nWidth,
                       nHeight, pTarget, pPlane);
    });
    return nPosition < 0 ? 0 : nPosition;
}

int32_t CMioBase::SetScroll2(int32_t nChannel, int32_t nNo, int32_t nDirection, int32_t nSpeed, int32_t nSpeedInPixels,
                             int32_t nStartDelay, int32_t nPlane, int32_t x, int32_t y, int32_t nWidth,
                             int32_t nHeight, int32_t nTargetPlane)
{
    return SetScroll2(nChannel, nNo, nDirection, static_cast<float>(nSpeed), nSpeedInPixels, nStartDelay, nPlane, x, y,
                      nWidth, nHeight, nTargetPlane);
}

int32_t CMioBase::DeleteScroll2(int32_t nChannel, int32_t nNo)
{
    CActionControl* p = CheckedActions(nChannel);
    return p && p->RemoveNo(CActionControl::kScroll2, nNo) ? 1 : 0;
}

int32_t CMioBase::DeleteAllScroll2(int32_t nChannel)
{
    CActionControl* p = CheckedActions(nChannel);
    return p && p->RemoveKind(CActionControl::kScroll2) ? 1 : 0;
}

int32_t CMioBase::AddScrollData2(int32_t nChannel, int32_t nNo, void* pImage, void* pSerial)
{
    return OnScroll2(*this, nChannel, nNo, 0, kNoMatch, [&](CScroll2& s) {
        return s.AddData(static_cast<CKWFrameBuffer*>(pImage), static_cast<int32_t*>(pSerial));
    });
}

bool CMioBase::DelScrollData2(int32_t nChannel, int32_t nNo, int32_t nIndex)
{
    return OnScroll2(*this, nChannel, nNo, false, false, [&](CScroll2& s) { return s.DelData(nIndex); });
}

bool CMioBase::ClearScrollData2(int32_t nChannel, int32_t nNo)
{
    return OnScroll2(*this, nChannel, nNo, false, false, [](CScroll2& s) { return s.ClearData(); });
}

bool CMioBase::StartScroll2(int32_t nChannel, int32_t nNo)
{
    return OnScroll2(*this, nChannel, nNo, false, false, [](CScroll2& s) { return s.Start(); });
}

bool CMioBase::StopScroll2(int32_t nChannel, int32_t nNo)
{
    return OnScroll2(*this, nChannel, nNo, false, false, [](CScroll2& s) { return s.Stop(); });
}

int32_t CMioBase::ScrollStartAll2(int32_t nChannel)
{
    return OnEveryScroll2(*this, nChannel, [](CScroll2& s) { s.Start(); });
}

int32_t CMioBase::ScrollStopAll2(int32_t nChannel)
{
    return OnEveryScroll2(*this, nChannel, [](CScroll2& s) { s.Stop(); });
}

int32_t CMioBase::ScrollGetPlayMode2(int32_t nChannel, int32_t nNo)
{
    return OnScroll2(*this, nChannel, nNo, 0, kNoMatch, [](CScroll2& s) { return s.GetPlayMode(); });
}

uint32_t CMioBase::ScrollGetFrameCount2(int32_t nChannel, int32_t nNo)
{
    return OnScroll2(*this, nChannel, nNo, 0u, 0u, [](CScroll2& s) { return s.GetFrameCount(); });
}

uint32_t CMioBase::ScrollGetStartFrameTime2(int32_t nChannel, int32_t nNo)
{
    return OnScroll2(*this, nChannel, nNo, 0u, 0u, [](CScroll2& s) { return s.GetStartFrameTime(); });
}

bool CMioBase::ScrollGetScrollInfo2(int32_t nChannel, int32_t nNo, int32_t* pnFirst, int32_t* pnLast)
{
    return OnScroll2(*this, nChannel, nNo, false, false, [&](CScroll2& s) { return s.GetScrollInfo(pnFirst, pnLast); });
}

bool CMioBase::ScrollGetScrollInfoSerial2(int32_t nChannel, int32_t nNo, uint32_t* pnFirst, uint32_t* pnLast)
{
    return OnScroll2(*this, nChannel, nNo, false, false,
                     [&](CScroll2& s) { return s.GetScrollInfoSerial(pnFirst, pnLast); });
}

bool CMioBase::ScrollGetScrollCount2(int32_t nChannel, int32_t nNo, int32_t* pnAll, int32_t* pnGone,
                                     int32_t* pnShowing, int32_t* pnWaiting)
{
    return OnScroll2(*this, nChannel, nNo, false, false,
                     [&](CScroll2& s) { return s.GetScrollCount(pnAll, pnGone, pnShowing, pnWaiting); });
}

float CMioBase::ScrollGetSpeed2(int32_t nChannel, int32_t nNo)
{
    return OnScroll2(*this, nChannel, nNo, 0.0f, 0.0f, [](CScroll2& s) { return s.GetSpeed(); });
}

bool CMioBase::ScrollChangeSpeed2(int32_t nChannel, int32_t nNo, float fSpeed, int32_t nSpeedInPixels)
{
    return OnScroll2(*this, nChannel, nNo, false, false,
                     [&](CScroll2& s) { return s.ChangeSpeed(fSpeed, nSpeedInPixels); });
}

bool CMioBase::ScrollGetSubpixcelMode2(int32_t nChannel, int32_t nNo)
{
    return OnScroll2(*this, nChannel, nNo, false, false, [](CScroll2& s) { return s.GetSubpixelMode(); });
}

bool CMioBase::ScrollSetSubpixcelMode2(int32_t nChannel, int32_t nNo, bool bOn)
{
    return OnScroll2(*this, nChannel, nNo, false, false, [&](CScroll2& s) { return s.SetSubpixelMode(bOn); });
}

uint32_t CMioBase::ScrollGetDispInterval2(int32_t nChannel, int32_t nNo)
{
    return OnScroll2(*this, nChannel, nNo, 0u, 0u, [](CScroll2& s) { return s.GetDispInterval(); });
}

bool CMioBase::ScrollSetDispInterval2(int32_t nChannel, int32_t nNo, uint32_t nInterval)
{
    return OnScroll2(*this, nChannel, nNo, false, false, [&](CScroll2& s) { return s.SetDispInterval(nInterval); });
}

int32_t CMioBase::ScrollGetScrollMode2(int32_t nChannel, int32_t nNo)
{
    return OnScroll2(*this, nChannel, nNo, 0, kNoMatch, [](CScroll2& s) { return s.GetScrollMode(); });
}

bool CMioBase::ScrollSetScrollMode2(int32_t nChannel, int32_t nNo, int32_t nMode)
{
    return OnScroll2(*this, nChannel, nNo, false, false, [&](CScroll2& s) { return s.SetScrollMode(nMode); });
}

bool CMioBase::ScrollChangeStartDeley2(int32_t nChannel, int32_t nNo, int32_t nDelay)
{
    return OnScroll2(*this, nChannel, nNo, false, false, [&](CScroll2& s) { return s.ChangeStartDelay(nDelay); });
}

bool CMioBase::ScrollNowPlay2(int32_t nChannel, int32_t nNo, int32_t nOffset)
{
    return OnScroll2(*this, nChannel, nNo, false, false, [&](CScroll2& s) { return s.NowPlay(nOffset); });
}

bool CMioBase::ScrollPlayFrameCount2(int32_t nChannel, int32_t nNo, uint32_t nFrame)
{
    return OnScroll2(*this, nChannel, nNo, false, false, [&](CScroll2& s) { return s.PlayFrameCount(nFrame); });
}

bool CMioBase::ScrollChangeTarget2(int32_t nChannel, int32_t nNo, void* pTarget)
{
    return OnScroll2(*this, nChannel, nNo, false, false,
                     [&](CScroll2& s) { return s.ChangeTarget(static_cast<CKwfbCs*>(pTarget)); });
}

bool CMioBase::ScrollSetKeymask2(int32_t nChannel, int32_t nNo, int32_t nIndex, void* pImage, int32_t x, int32_t y)
{
    return OnScroll2(*this, nChannel, nNo, false, false,
                     [&](CScroll2& s) { return s.SetKeymask(nIndex, static_cast<CKWFrameBuffer*>(pImage), x, y); });
}

bool CMioBase::ScrollGetKeymaskEnable2(int32_t nChannel, int32_t nNo, int32_t nIndex)
{
    return OnScroll2(*this, nChannel, nNo, false, false, [&](CScroll2& s) { return s.GetKeymaskEnable(nIndex); });
}

bool CMioBase::ScrollDelKeymask2(int32_t nChannel, int32_t nNo, int32_t nIndex)
{
    return OnScroll2(*this, nChannel, nNo, false, false, [&](CScroll2& s) { return s.DelKeymask(nIndex); });
}

CKwEvent* CMioBase::ScrollGetStartDispEvent2(int32_t nChannel, int32_t nNo)
{
    return OnScroll2<CKwEvent*>(*this, nChannel, nNo, nullptr, nullptr, [](CScroll2& s) { return s.GetStartDispEvent(); });
}

CKwEvent* CMioBase::ScrollGetEndDispEvent2(int32_t nChannel, int32_t nNo)
{
    return OnScroll2<CKwEvent*>(*this, nChannel, nNo, nullptr, nullptr, [](CScroll2& s) { return s.GetEndDispEvent(); });
}

CKwEvent* CMioBase::ScrollGetAddEnableEvent2(int32_t nChannel, int32_t nNo)
{
    return OnScroll2<CKwEvent*>(*this, nChannel, nNo, nullptr, nullptr, [](CScroll2& s) { return s.GetAddEnableEvent(); });
}

void* CMioBase::ScrollGetDebugPtr2(int32_t nChannel, int32_t nNo)
{
    return OnScroll2<void*>(*this, nChannel, nNo, nullptr, nullptr, [](CScroll2& s) { return s.GetDebugPtr(); });
}
