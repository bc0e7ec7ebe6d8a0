/*
 * Moves queued images by a position held in fractions of a pixel that grows with each advance, so
 * the speed can change, or the motion stop and go on, wherever the items stand. Step needs a
 * successful SetUp first. It clears the exit edge, then takes the items in order: Advance moves
 * and places one, DrawItem copies it, erases behind it and blends it, and its tail position is
 * handed on so that the next can follow. Keymasks go on last. The draw lock keeps changes to
 * queue, speed and target out of a running step.
 */
#include "board/actions/Scroll2.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "board/actions/FieldCopy.h"
#include "board/actions/Scroll.h"
#include "board/core/KwfbCs.h"
#include "board/core/PixelRoutines.h"
#include "platform/Clock.h"

namespace {

// A float position or speed as whole pixels, truncated; values that no
// 32-bit int holds are held at its ends rather than left undefined.
int32_t Whole(float f)
{
    // Written as negated tests so that a NaN, which fails any ordering comparison, falls into the
    // first line and gives 0. The bound 2147483520 is the largest float below 2^31, so what passes
    // both tests converts without overflow.
    if (!(f > -2147483520.0f)) return f != f ? 0 : INT32_MIN;
    if (!(f < 2147483520.0f)) return INT32_MAX;
    return static_cast<int32_t>(f);
}

} // namespace

CScrollSource2::~CScrollSource2()
{
    if (m_bOwnImage) delete m_pImage;
}

CScroll2::CScroll2() { m_nKind = 5; }

CScroll2::~CScroll2()
{
    Stop();
    ClearData();
}

uint32_t CScroll2::GetStartFrameTime()
{
    std::lock_guard drawLock(m_csDraw);
    return static_cast<uint32_t>(m_nStartDelay);
}

int32_t CScroll2::GetArea()
{
    std::lock_guard drawLock(m_csDraw);
    return m_nBandWidth * m_nBandHeight;
}

int32_t CScroll2::GetItemCount()
{
    std::lock_guard drawLock(m_csDraw);
    return static_cast<int32_t>(m_items.size());
}

void CScroll2::ApplySpeed(float fSpeed, int32_t nSpeedInPixels)
{
    // A negative speed, or one that is no number, stands still.
    if (!(fSpeed > 0.0f)) fSpeed = 0.0f;
    if (nSpeedInPixels == 0) {
        const float fLength = static_cast<float>(IsHorizontal() ? m_nBandWidth : m_nBandHeight);
        // A band 1920 long in 1280 steps gives 1.5 pixels per advance. Zero steps stay zero rather
        // than being divided by.
        fSpeed = fSpeed == 0.0f ? 0.0f : fLength / fSpeed;
    }
    m_fSpeed = fSpeed;
    m_nWholeSpeed = Whole(fSpeed);
}

void CScroll2::MakeStrip(int32_t nMargin)
{
    // The strip erases at most the band's own length, so that it never
    // reaches the plane's pixels beside the band.
    const int64_t nLength = std::min<int64_t>(int64_t(m_nWholeSpeed) * 2 + nMargin,
                                              IsHorizontal() ? m_nBandWidth : m_nBandHeight);
    m_pStrip.reset();
    if (nLength <= 0) return;
    auto pStrip = std::make_unique<CKWFrameBuffer>(static_cast<LONG>(IsHorizontal() ? nLength : m_nBandWidth),
                                                   static_cast<LONG>(IsHorizontal() ? m_nBandHeight : nLength), 1);
    if (pStrip->GetBufferByte()) m_pStrip = std::move(pStrip);
}

bool CScroll2::SetUp(int32_t nNo, int32_t nDirection, float fSpeed, int32_t nSpeedInPixels, uint32_t nStartDelay,
                     int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, CKwfbCs* pTarget, CKwfbCs* pPlane)
{
    std::lock_guard drawLock(m_csDraw);
    m_nNo = nNo;
    if (!pPlane || !ClipScrollBand(*pPlane, x, y, nWidth, nHeight)) return false;
    m_nDirection = nDirection >= 0 && nDirection <= 3 ? nDirection : 1;
    // The blend in DrawItem widens its range sideways, so it is switched on for horizontal motion
    // and off for vertical.
    m_bSubpixel.store(IsHorizontal(), std::memory_order_relaxed);
    SetStartDelay(static_cast<int32_t>(nStartDelay));
    m_nBandX = x;
    m_nBandY = y;
    m_nBandWidth = nWidth;
    m_nBandHeight = nHeight;
    ApplySpeed(fSpeed, nSpeedInPixels);
    SetTarget(pTarget ? pTarget : pPlane);
    MakeStrip(2);
    m_bSetUp.store(true, std::memory_order_release);
    return true;
}

int32_t CScroll2::AddData(CKWFrameBuffer* pImage, int32_t* pnSerial)
{
    if (!IsSetUp() || !pImage || !pImage->GetBufferByte()) return -1;
    std::lock_guard drawLock(m_csDraw);
    auto pItem = std::make_unique<CScrollSource2>();
    pItem->m_nWidth = static_cast<int32_t>(pImage->GetWidth());
    pItem->m_nHeight = static_cast<int32_t>(pImage->GetHeight());
    if (IsHorizontal()) pItem->m_nHeight = std::min(pItem->m_nHeight, m_nBandHeight);
    else pItem->m_nWidth = std::min(pItem->m_nWidth, m_nBandWidth);
    if (GetScrollMode() == 1) {
        pItem->m_pImage = pImage;
    } else {
        auto pCopy = std::make_unique<CKWFrameBuffer>(pItem->m_nWidth, pItem->m_nHeight, 1);
        if (!pCopy->GetBufferByte()) return -1;
        pCopy->FbCopy(pImage, 0, 0, pItem->m_nWidth, pItem->m_nHeight, 0, 0, 0, nullptr);
        pItem->m_pImage = pCopy.release();
        pItem->m_bOwnImage = true;
    }
    pItem->m_nSerial = ++m_nSerialCounter;
    const int64_t L = IsHorizontal() ? pItem->m_nWidth : pItem->m_nHeight;
    const int64_t B = IsHorizontal() ? m_nBandWidth : m_nBandHeight;
    // The position at which the tail leaves the far side: an image 100 long in a band of 720
    // travels 820.
    pItem->m_fTravel = static_cast<float>(L + B);
    const int32_t nIndex = static_cast<int32_t>(m_items.size());
    if (pnSerial) *pnSerial = static_cast<int32_t>(pItem->m_nSerial);
    m_items.push_back(std::move(pItem));
    return nIndex;
}

bool CScroll2::DelData(int32_t nIndex)
{
    std::lock_guard drawLock(m_csDraw);
    if (nIndex < 0 || nIndex >= static_cast<int32_t>(m_items.size())) return false;
    if (m_items[static_cast<size_t>(nIndex)]->m_nState != 2) return false;
    m_items.erase(m_items.begin() + nIndex);
    return true;
}

bool CScroll2::ClearData()
{
    std::lock_guard drawLock(m_csDraw);
    while (!m_items.empty()) m_items.pop_back();
    return true;
}

bool CScroll2::Start()
{
    std::lock_guard drawLock(m_csDraw);
    // Positions are left as they are, so motion goes on from where it stopped.
    m_nMoving.store(1, std::memory_order_relaxed);
    m_bRedrawOnce = true;
    return true;
}

bool CScroll2::Stop()
{
    std::lock_guard drawLock(m_csDraw);
    m_nMoving.store(0, std::memory_order_relaxed);
    // Step draws once more with a step of 0, which puts both fields at the same position;
    // otherwise interlaced output would go on showing them one advance apart.
    m_bRedrawOnce = true;
    return true;
}

bool CScroll2::ChangeSpeed(float fSpeed, int32_t nSpeedInPixels)
{
    std::lock_guard drawLock(m_csDraw);
    ApplySpeed(fSpeed, nSpeedInPixels);
    MakeStrip(6);
    return true;
}

float CScroll2::GetSpeed()
{
    std::lock_guard drawLock(m_csDraw);
    return m_fSpeed;
}

bool CScroll2::ChangeTarget(CKwfbCs* pTarget)
{
    std::lock_guard drawLock(m_csDraw);
    SetTarget(pTarget);
    return true;
}

bool CScroll2::ChangeStartDelay(int32_t nDelay)
{
    std::lock_guard drawLock(m_csDraw);
    SetStartDelay(nDelay);
    return true;
}

bool CScroll2::NowPlay(int32_t nOffset)
{
    std::lock_guard drawLock(m_csDraw);
    SetStartNow(nOffset);
    return true;
}

bool CScroll2::PlayFrameCount(uint32_t nFrame)
{
    std::lock_guard drawLock(m_csDraw);
    SetStartAt(nFrame);
    return true;
}

bool CScroll2::SetScrollMode(int32_t nMode)
{
    if (GetPlayModeValue() == 1) return false;
    m_nScrollMode.store(nMode == 1 ? 1 : 0, std::memory_order_relaxed);
    return true;
}

// The step reads the keymask images, so they change under the draw lock.
bool CScroll2::SetKeymask(int32_t nIndex, CKWFrameBuffer* pImage, int32_t x, int32_t y)
{
    if (!IsSetUp()) return false;
    std::lock_guard drawLock(m_csDraw);
    return m_keymasks.Set(nIndex, pImage, x, y, m_nBandX, m_nBandY, m_nBandWidth, m_nBandHeight);
}

bool CScroll2::DelKeymask(int32_t nIndex)
{
    if (nIndex != 0 && nIndex != 1) return false;
    std::lock_guard drawLock(m_csDraw);
    return m_keymasks.Del(nIndex);
}

// m_fPosition is the distance the leading edge has come from the entry side, negative while the
// item still waits out its interval. In interlaced output this runs twice per frame. The first
// call for a new item sets the position instead of adding to it. Returns 1 when some part is there
// to draw.
int32_t CScroll2::Advance(CScrollSource2& item, float fPreviousTail, float fStep, bool bFirstField)
{
    if (item.m_nStarted == 1) {
        item.m_nStarted = 2;
        const float fInterval = static_cast<float>(GetDispInterval());
        if (fPreviousTail == 0.0f) {
            item.m_fPosition = -fInterval;
        } else {
            // The interval counts pixels here. When items follow closely the tail lies within one
            // step and is kept whole, which makes the gap exact: a tail of 2.5 and an interval of
            // 30 start the next item at -27.5. A larger tail means the next item was held back or
            // queued later; keeping just the fraction, 812.25 becoming 0.25, stops it from
            // appearing in the middle of the band.
            if (fPreviousTail > fStep) fPreviousTail -= std::trunc(fPreviousTail);
            item.m_fPosition = fPreviousTail - fInterval;
        }
    } else {
        item.m_fPosition += fStep;
    }
    const float fPosition = item.m_fPosition;
    if (fPosition <= 0.0f) {
        item.m_nDx = item.m_nDy = item.m_nCurSx = item.m_nCurSy = item.m_nW = item.m_nH = 0;
        item.m_fFraction = 0.0f;
        item.m_nState = 0;
        item.m_nPhase = 0;
        return 0;
    }
    const bool bHorizontal = IsHorizontal();
    const int64_t L = bHorizontal ? item.m_nWidth : item.m_nHeight;
    const int64_t B = bHorizontal ? m_nBandWidth : m_nBandHeight;
    int64_t nDst = 0, nOffset = 0;
    if (m_nDirection == 1 || m_nDirection == 3) {
        // With B = 720, L = 1000 and a position of 800 in direction 1, e is -80, so the offset is
        // 80 and the remaining 920 are cut to 720 below.
        const float e = static_cast<float>(B) - fPosition;
        if (e < 0.0f) nOffset = Whole(-e);
        else nDst = Whole(e);
    } else if (fPosition < static_cast<float>(L)) {
        nOffset = Whole(static_cast<float>(L) - fPosition);
    } else {
        nDst = std::min<int64_t>(Whole(fPosition - static_cast<float>(L)), B);
    }
    int64_t nSize = L - nOffset;
    if (nSize < 0) {
        nSize = 0;
        nOffset = L;
    }
    if (nDst + nSize > B) nSize = B - nDst;
    const int32_t nAcross = bHorizontal ? std::min(m_nBandHeight, item.m_nHeight) : std::min(m_nBandWidth, item.m_nWidth);
    StorePlacement(item, bHorizontal, nDst, nOffset, nSize, nAcross);
    item.m_fFraction = fPosition - std::trunc(fPosition);
    if (fPosition < static_cast<float>(L)) {
        item.m_nPhase = 1;
        item.m_nState = 1;
    } else if (fPosition < item.m_fTravel) {
        item.m_nPhase = 2;
        item.m_nState = 1;
    } else if (++item.m_nPastEnd >= 2) {
        // Reached at the second advance past the end. When the second field is the one to cross
        // it, the first field may still show the last columns, which the next step's ClearExitEdge
        // removes.
        item.m_nPhase = 3;
        item.m_nState = 2;
    }
    // The tail is kept from the first field, as the next item's first placement is for that field
    // too.
    if (bFirstField) item.m_fTail = fPosition - static_cast<float>(L);
    return item.m_nW != 0 && item.m_nH != 0 ? 1 : 0;
}

bool CScroll2::GetGapRect(const CScrollSource2& item, int32_t& x, int32_t& y, int32_t& w, int32_t& h) const
{
    if (!m_pStrip) return false;
    const bool bHorizontal = IsHorizontal();
    const int64_t S = bHorizontal ? m_pStrip->GetWidth() : m_pStrip->GetHeight();
    const int64_t B = bHorizontal ? m_nBandWidth : m_nBandHeight;
    const int64_t nDst = bHorizontal ? item.m_nDx : item.m_nDy;
    const int64_t nSize = bHorizontal ? item.m_nW : item.m_nH;
    int64_t nStart = 0, nLength = 0;
    if (m_nDirection == 0 || m_nDirection == 2) {
        nStart = std::max<int64_t>(nDst - S, 0);
        nLength = nDst - nStart;
    } else {
        nStart = nDst + nSize;
        nLength = std::min(S, B - nStart);
    }
    if (nLength <= 0 || nStart >= B) return false;
    if (bHorizontal) {
        x = static_cast<int32_t>(nStart);
        w = static_cast<int32_t>(nLength);
        y = item.m_nDy;
        h = static_cast<int32_t>(m_pStrip->GetHeight());
    } else {
        y = static_cast<int32_t>(nStart);
        h = static_cast<int32_t>(nLength);
        x = item.m_nDx;
        w = static_cast<int32_t>(m_pStrip->GetWidth());
    }
    return true;
}

void CScroll2::DrawItem(CScrollSource2& item, int32_t nSelector)
{
    CKwfbCs* pTarget = GetTarget();
    if (!pTarget) return;
    const int32_t dx = m_nBandX + item.m_nDx, dy = m_nBandY + item.m_nDy;
    FieldCopy(pTarget, item.m_pImage, item.m_nSx + item.m_nCurSx, item.m_nSy + item.m_nCurSy, item.m_nW, item.m_nH, dx,
              dy, nSelector);
    int32_t gx = 0, gy = 0, gw = 0, gh = 0;
    if (GetGapRect(item, gx, gy, gw, gh))
        FieldCopy(pTarget, m_pStrip.get(), 0, 0, gw, gh, m_nBandX + gx, m_nBandY + gy, nSelector);
    // The blend comes after both copies, so that the column beside the item already holds the
    // erased strip and not an old trail.
    if (!GetSubpixelMode() || item.m_fFraction == 0.0f) return;
    // The column left of the item takes part, so that its leading edge
    // moves by the fraction too; at the band's left edge there is none.
    const bool bEdge = item.m_nDx == 0;
    const LONG x = bEdge ? dx : dx - 1;
    // An item at m_nDx = 40 and 100 wide is blended over band columns 39 to 140, one beyond it on
    // both sides; at the left edge the same width takes columns 0 to 100.
    const LONG w = item.m_nW + (bEdge ? 1 : 2);
    std::lock_guard targetLock(*pTarget);
    if (BlendFieldRows(nSelector, pTarget->GetBufferByte(), static_cast<LONG>(pTarget->GetWidth()),
                       static_cast<LONG>(pTarget->GetHeight()), x, dy, w, item.m_nH, item.m_fFraction))
        pTarget->ReportWrite(dy, dy + item.m_nH);
}

// An item with nothing left in the band is not drawn, so its own gap strip does not erase its last
// columns. Step therefore clears the exit edge before drawing, and items still crossing that edge
// are drawn over it again. In directions 1 and 3 the edge is the band's start, where x and y
// already stand.
void CScroll2::ClearExitEdge(int32_t nSelector)
{
    CKwfbCs* pTarget = GetTarget();
    if (!m_pStrip || !pTarget) return;
    const int32_t sw = static_cast<int32_t>(m_pStrip->GetWidth()), sh = static_cast<int32_t>(m_pStrip->GetHeight());
    int32_t x = m_nBandX, y = m_nBandY;
    if (m_nDirection == 0) x = m_nBandX + m_nBandWidth - sw;
    else if (m_nDirection == 2) y = m_nBandY + m_nBandHeight - sh;
    FieldCopy(pTarget, m_pStrip.get(), 0, 0, sw, sh, x, y, nSelector);
}

void CScroll2::StoreDuration(int64_t nStartCount)
{
    IKwClock& clock = KwClock();
    const int64_t nFrequency = clock.QueryPerformanceFrequency();
    const int64_t nTicks = clock.QueryPerformanceCounter() - nStartCount;
    m_nLastStepUs.store(nFrequency > 0 ? static_cast<int32_t>(std::clamp<int64_t>(nTicks * 1000000 / nFrequency, 0, INT32_MAX))
                                       : 0);
}

bool CScroll2::Step(uint32_t nFrame)
{
    if (!IsSetUp()) return false;
    const int64_t nStartCount = KwClock().QueryPerformanceCounter();
    std::lock_guard drawLock(m_csDraw);
    if (nFrame < m_nStartFrame) {
        SetPlayModeValue(0);
        m_nLastStepUs.store(0);
        return true;
    }
    if (m_items.empty()) {
        SetPlayModeValue(2);
        m_hAddEnable.SetEvent();
        m_nLastStepUs.store(0);
        return false;
    }
    float fStep = 0.0f;
    if (m_nMoving.load(std::memory_order_relaxed) == 1) {
        fStep = m_fSpeed;
    } else if (m_bRedrawOnce) {
        m_bRedrawOnce = false;
    } else {
        SetPlayModeValue(2);
        m_nLastStepUs.store(0);
        return false;
    }
    const int32_t nFieldMode = GetFieldMode();
    const int32_t nSecond = nFieldMode == 0 ? 1 : 0;
    ClearExitEdge(nFieldMode);
    if (nFieldMode != 2) ClearExitEdge(nSecond);

    const bool bReference = GetScrollMode() == 1;
    bool bAllowNext = true;
    float fPreviousTail = 0.0f;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CScrollSource2& item = *m_items[i];
        if (item.m_nPhase == 3) {
            fPreviousTail = item.m_fTail;
            bAllowNext = true;
            continue;
        }
        if (item.m_nStarted == 0) {
            if (!bAllowNext) continue;
            item.m_nStarted = 1;
            m_hStartDisp.SetEvent();
        }
        if (Advance(item, fPreviousTail, fStep, true) == 1) DrawItem(item, nFieldMode);
        // The mode is tested before Advance is called, as a second advance in whole-frame output
        // would move the item twice in a frame.
        if (nFieldMode != 2 && Advance(item, fPreviousTail, fStep, false) == 1) DrawItem(item, nSecond);
        fPreviousTail = item.m_fTail;
        // In reference mode the next item may start once this one's tail is in; in copy mode it
        // waits until this one is gone.
        bAllowNext = bReference ? item.m_nPhase >= 2 : item.m_nPhase == 3;
        MarkTargetChanged();
        if (item.m_nPhase == 3) {
            m_hEndDisp.SetEvent();
            if (i + 1 == m_items.size()) m_hAddEnable.SetEvent();
        }
    }
    m_keymasks.Apply(GetTarget());
    SetPlayModeValue(bAllowNext ? 2 : 1);
    StoreDuration(nStartCount);
    return true;
}

uint32_t CScroll2::GetRemainingFrames()
{
    if (!IsSetUp()) return 0;
    std::lock_guard drawLock(m_csDraw);
    if (m_items.empty() || m_fSpeed == 0.0f) return 0;
    const float fInterval = static_cast<float>(GetDispInterval());
    float fSum = 0.0f;
    for (const auto& p : m_items) {
        const float L = static_cast<float>(IsHorizontal() ? p->m_nWidth : p->m_nHeight);
        // Showing items move at the same time, so the sum is replaced by what the latest one still
        // has to travel, while waiting items add to it. 600 pixels left plus a waiting image of
        // 300 with interval 30 is 930, and at speed 1.5 that gives 930 / 3 = 310.
        if (p->m_nState == 1) fSum = p->m_fTravel - p->m_fPosition;
        else if (p->m_nState == 0) fSum += L + fInterval;
    }
    // An item past its end but not yet gone has nothing left to travel.
    const float fFrames = fSum / (2.0f * m_fSpeed);
    // 4294967040 is the largest float below 2^32, which keeps the conversion defined at very low
    // speeds.
    return fFrames > 0.0f ? static_cast<uint32_t>(std::min(fFrames, 4294967040.0f)) : 0;
}

bool CScroll2::GetScrollInfo(int32_t* pnFirst, int32_t* pnLast)
{
    std::lock_guard drawLock(m_csDraw);
    int32_t nFirst = -1, nLast = -1;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->m_nState == 1) {
            if (nFirst < 0) nFirst = static_cast<int32_t>(i);
            nLast = static_cast<int32_t>(i);
        }
    if (pnFirst) *pnFirst = nFirst;
    if (pnLast) *pnLast = nLast;
    return true;
}

bool CScroll2::GetScrollInfoSerial(uint32_t* pnFirst, uint32_t* pnLast)
{
    std::lock_guard drawLock(m_csDraw);
    int32_t nFirst = -1, nLast = -1;
    // GetScrollInfo takes the draw lock again on this thread; it stays held here so that the
    // indices still fit the list when the serials are read. A serial of 0 reports that nothing is
    // showing.
    GetScrollInfo(&nFirst, &nLast);
    if (pnFirst) *pnFirst = nFirst < 0 ? 0 : m_items[static_cast<size_t>(nFirst)]->m_nSerial;
    if (pnLast) *pnLast = nLast < 0 ? 0 : m_items[static_cast<size_t>(nLast)]->m_nSerial;
    return true;
}

bool CScroll2::GetScrollCount(int32_t* pnAll, int32_t* pnGone, int32_t* pnShowing, int32_t* pnWaiting)
{
    std::lock_guard drawLock(m_csDraw);
    int32_t nGone = 0, nShowing = 0, nWaiting = 0;
    for (const auto& p : m_items) {
        // Counted by phase, so an item that has started but is still waiting out its interval
        // counts as waiting.
        if (p->m_nPhase == 3) ++nGone;
        else if (p->m_nPhase == 0) ++nWaiting;
        else ++nShowing;
    }
    if (pnAll) *pnAll = static_cast<int32_t>(m_items.size());
    if (pnGone) *pnGone = nGone;
    if (pnShowing) *pnShowing = nShowing;
    if (pnWaiting) *pnWaiting = nWaiting;
    return true;
}
