// The board object's forwarders to a channel's slides and its roll from a
// graphics buffer.
#include "board/core/MioBase.h"

#include "board/actions/ActionControl.h"
#include "board/actions/Slide.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"

namespace {

// Gathers the plain numbers into one structure, so that the set-up methods below differ only in
// where their planes come from. The buffers and copy flags are not touched here; each caller fills
// in those it needs before AddSlide.
SSlideSetup Values(int32_t nNo, int32_t nType, int32_t nDirection, int32_t nSpeed, int32_t nSpeedMode,
                   int32_t nStartDelay, int32_t ax, int32_t ay, int32_t nWidth, int32_t nHeight, int32_t bx,
                   int32_t by, uint32_t nColour, int32_t nTravel)
{
    SSlideSetup v;
    v.nNo = nNo;
    v.nType = nType;
    v.nDirection = nDirection;
    v.nSpeed = nSpeed;
    v.nSpeedMode = nSpeedMode;
    v.nStartDelay = nStartDelay;
    v.ax = ax;
    v.ay = ay;
    v.nWidth = nWidth;
    v.nHeight = nHeight;
    v.bx = bx;
    v.by = by;
    v.nColour = nColour;
    v.nTravel = nTravel;
    return v;
}

// The cast to CSlide holds only while the kSlide list contains nothing but slides. What fn returns
// is dropped: the result is that of ForEachNo, or false when the channel has no action control.
template <class F>
bool OnSlides(CMioBase& board, int32_t nChannel, int32_t nNo, F&& fn)
{
    CActionControl* p = board.CheckedActions(nChannel);
    return p && p->ForEachNo(CActionControl::kSlide, nNo, [&](CAction& a) { fn(static_cast<CSlide&>(a)); });
}

// 0 without a slide or while the channel does not play; 2 once its
// position is past the end of every slide, else 1.
int32_t SlidesPlayMode(CMioSession* pSession)
{
    // The null test lets callers pass the result of a session lookup straight in.
    if (!pSession) return 0;
    CActionControl& actions = pSession->m_actionControl;
    CMioThread* pThread = pSession->GetMioThread();
    // State 2 is the one Play sets, so a paused or scrubbing channel answers 0 even when it has
    // slides.
    if (!pThread || pThread->GetState() != 2 || actions.GetSlideCount() == 0) return 0;
    // The comparison is strict: with an end frame of 100, position 100 still gives 1 and position
    // 101 gives 2.
    return pThread->GetPosition() > actions.GetEndFrame(CActionControl::kSlide) ? 2 : 1;
}

} // namespace

// Both numbers are checked before GetPlane is asked, so a bad channel or plane comes back as null
// and the set-up methods need only one test.
CKwfbCs* CMioBase::SlidePlane(int32_t nChannel, int32_t nPlane)
{
    if (!CheckedSession(nChannel) || !CheckPlane(nPlane)) return nullptr;
    return GetPlane(nChannel, nPlane);
}

// The set-up methods for numbered slides all end here. GfbRollSetup goes to the session's action
// control directly.
bool CMioBase::AddSlide(int32_t nChannel, const SSlideSetup& values)
{
    CActionControl* p = CheckedActions(nChannel);
    return p && p->SetSlide(values);
}

// The target and A are the channel's plane, copied at set-up; B is a plane
// of a channel of the board, read as it is at each step.
bool CMioBase::AddPlaneSlide(int32_t nChannel, int32_t nPlane, int32_t nBChannel, int32_t nBPlane, SSlideSetup v)
{
    CKwfbCs* pPlane = SlidePlane(nChannel, nPlane);
    // B is looked up only once the target is found, so the single test of pB below covers a
    // failure of either lookup.
    CKwfbCs* pB = pPlane ? SlidePlane(nBChannel, nBPlane) : nullptr;
    if (!pB) return false;
    v.pTarget = v.pA = pPlane;
    v.bCopyA = 1;
    v.pB = pB;
    return AddSlide(nChannel, v);
}

// For the target, A and B alike, a given buffer wins, and the channel and plane numbers count only
// when the pointer is null. With pA null, nAChannel 1 and nAPlane 2, A is plane 2 of channel 1.
bool CMioBase::SetSlideAll(int32_t nChannel, int32_t nTargetPlane, CKwfbCs* pTarget, int32_t nAChannel,
                           int32_t nAPlane, CKwfbCs* pA, int32_t nCopyA, int32_t nBChannel, int32_t nBPlane,
                           CKwfbCs* pB, int32_t nCopyB, int32_t nNo, int32_t nType, int32_t nDirection,
                           int32_t nSpeed, int32_t nSpeedMode, int32_t nStartDelay, int32_t ax, int32_t ay,
                           int32_t nWidth, int32_t nHeight, int32_t bx, int32_t by, uint32_t nColour,
                           int32_t nTravel)
{
    // The three buffers are resolved before anything is added, so a failed lookup leaves the
    // channel's slides as they were.
    if (!pTarget && !(pTarget = SlidePlane(nChannel, nTargetPlane))) return false;
    if (!pA && !(pA = SlidePlane(nAChannel, nAPlane))) return false;
    if (!pB && !(pB = SlidePlane(nBChannel, nBPlane))) return false;
    SSlideSetup v = Values(nNo, nType, nDirection, nSpeed, nSpeedMode, nStartDelay, ax, ay, nWidth, nHeight, bx, by,
                           nColour, nTravel);
    v.pTarget = pTarget;
    v.pA = pA;
    v.bCopyA = nCopyA;
    v.pB = pB;
    v.bCopyB = nCopyB;
    // A channel other than 0 or 1 falls back to channel 0. This matters when the caller brings its
    // own target: with a null target, SlidePlane has already checked the number above.
    return AddSlide(nChannel == 0 || nChannel == 1 ? nChannel : 0, v);
}

// Target and A are one plane of the channel, while B is a buffer of the caller. pB is passed on as
// given, with no plane to fall back on as in SetSlideAll.
bool CMioBase::SetSlideGfb(int32_t nChannel, int32_t nPlane, CKwfbCs* pB, int32_t nCopyB, int32_t nNo, int32_t nType,
                           int32_t nDirection, int32_t nSpeed, int32_t nSpeedMode, int32_t nStartDelay, int32_t ax,
                           int32_t ay, int32_t nWidth, int32_t nHeight, int32_t bx, int32_t by, uint32_t nColour,
                           int32_t nTravel)
{
    CKwfbCs* pPlane = SlidePlane(nChannel, nPlane);
    if (!pPlane) return false;
    SSlideSetup v = Values(nNo, nType, nDirection, nSpeed, nSpeedMode, nStartDelay, ax, ay, nWidth, nHeight, bx, by,
                           nColour, nTravel);
    v.pTarget = v.pA = pPlane;
    v.pB = pB;
    v.bCopyB = nCopyB;
    return AddSlide(nChannel, v);
}

// The slide belongs to nChannel, whose action control steps it; nChannel2 says only where plane B
// is read from.
bool CMioBase::SetSlideScreen(int32_t nChannel, int32_t nPlane, int32_t nChannel2, int32_t nBPlane, int32_t nNo,
                              int32_t nType, int32_t nDirection, int32_t nSpeed, int32_t nSpeedMode,
                              int32_t nStartDelay, int32_t ax, int32_t ay, int32_t nWidth, int32_t nHeight, int32_t bx,
                              int32_t by, uint32_t nColour, int32_t nTravel)
{
    return AddPlaneSlide(nChannel, nPlane, nChannel2, nBPlane,
                         Values(nNo, nType, nDirection, nSpeed, nSpeedMode, nStartDelay, ax, ay, nWidth, nHeight, bx,
                                by, nColour, nTravel));
}

// The same as SetSlideScreen with both planes taken from one channel, so nChannel is passed twice.
bool CMioBase::SetSlidePlane(int32_t nChannel, int32_t nNo, int32_t nType, int32_t nDirection, int32_t nSpeed,
                             int32_t nSpeedMode, int32_t nStartDelay, int32_t nPlane, int32_t ax, int32_t ay,
                             int32_t nWidth, int32_t nHeight, int32_t nBPlane, int32_t bx, int32_t by,
                             uint32_t nColour, int32_t nTravel)
{
    return AddPlaneSlide(nChannel, nPlane, nChannel, nBPlane,
                         Values(nNo, nType, nDirection, nSpeed, nSpeedMode, nStartDelay, ax, ay, nWidth, nHeight, bx,
                                by, nColour, nTravel));
}

bool CMioBase::SlideEnable(int32_t nChannel, int32_t nNo, bool bEnable)
{
    CActionControl* p = CheckedActions(nChannel);
    return p && p->EnableSlide(nNo, bEnable);
}

// Walks the slides by kind rather than by number, so slides are switched whatever number they were
// set up with.
bool CMioBase::SlideEnableAll(int32_t nChannel, bool bEnable)
{
    CActionControl* p = CheckedActions(nChannel);
    return p && p->ForEachKind(CActionControl::kSlide,
                               [&](CAction& a) { static_cast<CSlide&>(a).SetEnable(bEnable); });
}

// False stands both for a disabled slide and for a channel without action control; a caller cannot
// tell the two apart from this result.
bool CMioBase::SlideGetEnable(int32_t nChannel, int32_t nNo)
{
    CActionControl* p = CheckedActions(nChannel);
    return p && p->FirstNo(CActionControl::kSlide, nNo, false,
                           [](CAction& a) { return static_cast<CSlide&>(a).GetEnable(); });
}

// The result tells what ForEachNo reported for the number, not whether the slide accepted the
// frame, since OnSlides drops the callback's result. The same holds for the other methods built on
// OnSlides.
bool CMioBase::SlidePlayFrameCount(int32_t nChannel, int32_t nNo, uint32_t nFrame)
{
    return OnSlides(*this, nChannel, nNo, [&](CSlide& s) { s.PlayFrameCount(nFrame); });
}

bool CMioBase::SlideNowPlay(int32_t nChannel, int32_t nNo, int32_t nOffset)
{
    return OnSlides(*this, nChannel, nNo, [&](CSlide& s) { s.NowPlay(nOffset); });
}

bool CMioBase::SlideChangeStartDeley(int32_t nChannel, int32_t nNo, int32_t nDelay)
{
    return OnSlides(*this, nChannel, nNo, [&](CSlide& s) { s.ChangeStartDeley(nDelay); });
}

bool CMioBase::SlideChangeTarget(int32_t nChannel, int32_t nNo, int32_t nChannel2, int32_t nTargetPlane,
                                 CKwfbCs* pTarget)
{
    // Checked ahead of the plane lookup, so a bad nChannel fails before nChannel2 is considered.
    // The new target may lie on another channel than the slide.
    if (!CheckedActions(nChannel)) return false;
    if (!pTarget && !(pTarget = SlidePlane(nChannel2, nTargetPlane))) return false;
    return OnSlides(*this, nChannel, nNo, [&](CSlide& s) { s.ChangeTarget(pTarget); });
}

bool CMioBase::SlideSetKeymask(int32_t nChannel, int32_t nNo, int32_t nIndex, CKWFrameBuffer* pMask, int32_t x,
                               int32_t y)
{
    return OnSlides(*this, nChannel, nNo, [&](CSlide& s) { s.SetKeymask(nIndex, pMask, x, y); });
}

bool CMioBase::SlideDelKeymask(int32_t nChannel, int32_t nNo, int32_t nIndex)
{
    return OnSlides(*this, nChannel, nNo, [&](CSlide& s) { s.DelKeymask(nIndex); });
}

bool CMioBase::SlideGetKeymaskEnable(int32_t nChannel, int32_t nNo, int32_t nIndex)
{
    CActionControl* p = CheckedActions(nChannel);
    return p && p->ForEachNoLast(CActionControl::kSlide, nNo, false,
                                 [&](CAction& a) { return static_cast<CSlide&>(a).GetKeymaskEnable(nIndex); });
}

// Asks about one slide number, where SlideGetPlayMode answers for the channel's slides as a whole.
// A channel without action control gives 0.
int32_t CMioBase::SlideGetPlayModeNo(int32_t nChannel, int32_t nNo)
{
    CActionControl* p = CheckedActions(nChannel);
    return p ? p->GetPlayModeNo(CActionControl::kSlide, nNo) : 0;
}

int32_t CMioBase::SlideGetPlayMode(int32_t nChannel) { return SlidesPlayMode(CheckedSession(nChannel)); }

bool CMioBase::SlideClearNo(int32_t nChannel, int32_t nNo)
{
    CActionControl* p = CheckedActions(nChannel);
    return p && p->RemoveNo(CActionControl::kSlide, nNo);
}

bool CMioBase::SlideClearAll(int32_t nChannel)
{
    CActionControl* p = CheckedActions(nChannel);
    return p && p->ClearAllSlides();
}

// The roll is an ordinary slide with the fixed number 1, which GfbRollStart later enables. It
// covers the whole frame from the origin with no start delay, and it shares the channel's list
// with slides set up by number, so number 1 is in use while a roll exists.
bool CMioBase::GfbRollSetup(int32_t nChannel, int32_t nBPlane, int32_t nTargetPlane, int32_t nType,
                            int32_t nDirection, int32_t nSpeed, int32_t nSpeedMode)
{
    CMioSession* pSession = GetSession(nChannel);
    CKwfbCs* pTarget = GetPlane(nChannel, nTargetPlane);
    CKwfbCs* pB = GetPlane(nChannel, nBPlane);
    // The channel must already have its CMioThread, so a roll cannot be prepared before the
    // session's set-up has got that far.
    if (!pSession || !pSession->GetMioThread() || !pTarget || !pB) return false;
    // In speed mode 0 the speed is halved as a whole number: 6 becomes 3, 5 becomes 2 and 1
    // becomes 0. In other modes it is passed unchanged.
    SSlideSetup v = Values(1, nType, nDirection, nSpeedMode != 0 ? nSpeed : nSpeed / 2, nSpeedMode, 0, 0, 0,
                           static_cast<int32_t>(pSession->m_resolution.ulWidth),
                           static_cast<int32_t>(pSession->m_resolution.ulHeight), 0, 0, 0, 0);
    v.pTarget = v.pA = pTarget;
    v.bCopyA = 1;
    v.pB = pB;
    return pSession->m_actionControl.SetSlide(v);
}

// The second argument is ignored. Enabling slide 1 does not start the channel: GfbRollGetPlayMode
// stays 0 until the channel itself is in state 2.
bool CMioBase::GfbRollStart(int32_t nChannel, uint32_t)
{
    CMioSession* pSession = GetSession(nChannel);
    return pSession && pSession->m_actionControl.EnableSlide(1, true);
}

// The front reads false here although the slides are gone; it relies on
// that.
bool CMioBase::GfbRollStop(int32_t nChannel)
{
    // This clears the channel's slides as a whole, not just the roll's number 1, so slides set up
    // through the other methods go with it.
    if (CMioSession* pSession = GetSession(nChannel)) pSession->m_actionControl.ClearAllSlides();
    return false;
}

int32_t CMioBase::GfbRollGetPlayMode(int32_t nChannel) { return SlidesPlayMode(GetSession(nChannel)); }
int32_t CMioBase::GfbRollGetFieldCount(int32_t) { return 0; }
int32_t CMioBase::GfbRollGetStepSize(int32_t) { return 0; }
