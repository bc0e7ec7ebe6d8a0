/*
 * Shows queued images crossing a band, working out an item's place afresh from its age in frames,
 * so that no error builds up on the way. SetUp clips the band, fixes the speed and makes the
 * eraser strip, and must come before AddData, which measures an item's track against them. Step
 * walks the queue in order, turns the frame number into an age and then a step count, and draws
 * with PlaceSource, FieldCopy and GetGapRect, which share the placement kept in the item. Start
 * and Stop leave a restart request that the next Step carries out.
 */
#include "board/actions/Scroll.h"

#include <algorithm>
#include <mutex>

#include "board/actions/FieldCopy.h"
#include "board/core/KwfbCs.h"
#include "raster/KWFrameBuffer.h"

CScrollSource::~CScrollSource()
{
    if (m_bOwnImage) delete m_pImage;
}

CScroll::CScroll() { m_nKind = 3; }

CScroll::~CScroll()
{
    Stop();
    ClearData();
}

// For a plane 1920 wide, x = -10 and width 100 give w = min(100, 1930) = 100, then 90 once the
// part left of the plane is taken off, and x becomes 0. The sums are 64-bit because the plane's
// width minus a very negative x does not fit in 32 bits.
bool ClipScrollBand(const CKWFrameBuffer& plane, int32_t& x, int32_t& y, int32_t& nWidth, int32_t& nHeight)
{
    int64_t w = std::min<int64_t>(nWidth, int64_t(plane.GetWidth()) - x);
    if (x < 0) w += x;
    int64_t h = std::min<int64_t>(nHeight, int64_t(plane.GetHeight()) - y);
    if (y < 0) h += y;
    if (w <= 0 || h <= 0) return false;
    x = std::max(x, 0);
    y = std::max(y, 0);
    nWidth = static_cast<int32_t>(w);
    nHeight = static_cast<int32_t>(h);
    return true;
}

bool CScroll::SetUp(int32_t nDirection, int32_t nSpeed, int32_t nSpeedInPixels, uint32_t nStartFrame, int32_t x,
                    int32_t y, int32_t nWidth, int32_t nHeight, CKwfbCs* pTarget, CKwfbCs* pPlane)
{
    if (!pPlane || !ClipScrollBand(*pPlane, x, y, nWidth, nHeight)) return false;
    const int64_t w = nWidth, h = nHeight;
    m_nDirection = nDirection >= 0 && nDirection <= 3 ? nDirection : 1;
    const bool bVertical = m_nDirection == 2 || m_nDirection == 3;
    int64_t s = nSpeed;
    // A speed given as a number of steps over the band; no steps at all
    // cannot divide the band, and takes the smallest speed.
    if (nSpeedInPixels == 0) s = nSpeed > 0 ? (bVertical ? h : w) / nSpeed : 0;
    // A band 1920 wide crossed in 600 steps moves 3 pixels a step; 4000 steps would divide to 0
    // and is raised to 1. ComputeTrack divides by this speed, so it must stay above zero.
    m_nSpeed = static_cast<int32_t>(std::max<int64_t>(s, 1));
    m_nBandX = x;
    m_nBandY = y;
    m_nBandWidth = nWidth;
    m_nBandHeight = nHeight;
    m_nStartFrame = nStartFrame;
    SetTarget(pTarget ? pTarget : pPlane);
    // The strip erases at most the band's own length.
    const int64_t nStrip = std::min<int64_t>(int64_t(m_nSpeed) * 2, bVertical ? h : w);
    m_pStrip = std::make_unique<CKWFrameBuffer>(static_cast<LONG>(bVertical ? w : nStrip),
                                                static_cast<LONG>(bVertical ? nStrip : h), 1);
    return m_pStrip->GetBufferByte() != nullptr;
}

// Lengths run along the motion axis: L is the image, B the band, s the pixels per step. AddData
// calls this once per item, so a later change of band, speed or field mode does not update the
// tracks already queued.
void CScroll::ComputeTrack(CScrollSource& item) const
{
    const bool bHorizontal = IsHorizontal();
    const int64_t L = bHorizontal ? item.m_nWidth : item.m_nHeight;
    const int64_t B = bHorizontal ? m_nBandWidth : m_nBandHeight;
    const int64_t s = m_nSpeed;
    item.m_nSx0 = item.m_nSy0 = 0;
    item.m_nX0 = m_nDirection == 1 ? m_nBandWidth : 0;
    item.m_nY0 = m_nDirection == 3 ? m_nBandHeight : 0;
    item.m_nBandWidth = m_nBandWidth;
    item.m_nBandHeight = m_nBandHeight;
    const int32_t nDir = m_nDirection == 0 || m_nDirection == 2 ? 1 : -1;
    // The added s makes N * s exceed L + B, so that step N lies past the far edge: L = 100, B =
    // 720 and s = 3 give 823 / 3 = 274, and 274 * 3 = 822. The cap leaves room for the N + 1 below
    // in 32 bits.
    const int64_t N = std::min<int64_t>((L + s + B) / s, INT32_MAX - 2);
    item.m_nXDir = bHorizontal ? nDir : 0;
    item.m_nXSteps = bHorizontal ? static_cast<int32_t>(N) : 0;
    item.m_nYDir = bHorizontal ? 0 : nDir;
    item.m_nYSteps = bHorizontal ? 0 : static_cast<int32_t>(N);
    // One step passes per frame in whole-frame output and two (one per
    // field) otherwise; either way the last frame shows step N.
    item.m_nFrames = static_cast<int32_t>(GetFieldMode() == 2 ? N + 1 : (N + 2) / 2 + 1);
    item.m_nLead = static_cast<int32_t>(L / (2 * s));
}

// D is how far the leading edge has come in from the entry side. Leftwards or upwards, with B =
// 720, L = 100 and D = 750, p is -30: the first 30 pixels have left, so nSrc = 30 and nSize = 100
// - 30 = 70. The other way the same D gives nDst = 650 and nSize = 720 - 750 + 100 = 70.
bool CScroll::PlaceSource(CScrollSource& item, int64_t n) const
{
    const bool bHorizontal = IsHorizontal();
    const int64_t N = bHorizontal ? item.m_nXSteps : item.m_nYSteps;
    const int64_t L = bHorizontal ? item.m_nWidth : item.m_nHeight;
    const int64_t B = bHorizontal ? m_nBandWidth : m_nBandHeight;
    const int64_t k = std::min(std::max<int64_t>(n - 1, 0), N);
    const int64_t D = N == 0 ? 0 : k * m_nSpeed;
    int64_t nDst = 0, nSrc = 0, nSize = 0;
    bool bAddEnable = false;
    if (m_nDirection == 1 || m_nDirection == 3) {
        const int64_t p = B - D;
        if (p >= 0) {
            nDst = p;
            nSize = std::min(B - p, L);
        } else {
            nSrc = -p;
            nSize = B;
            if (B - p > L) nSize = L + p;
            if (L + p < 0) {
                nSize = 0;
                nSrc = L;
            }
        }
        // True once the tail has come in past the right edge, which leaves space behind it.
        bAddEnable = m_nDirection == 1 && B - p > L;
    } else {
        if (D < L) {
            nSrc = L - D;
            nSize = D;
        } else {
            nDst = D - L;
            nSize = L;
        }
        if (D > B) {
            nSize = B - D + nSize;
            if (nSize < 0) nSize = nSrc = 0;
        }
    }
    const int32_t nOther = bHorizontal ? std::min(m_nBandHeight, item.m_nHeight) : std::min(m_nBandWidth, item.m_nWidth);
    StorePlacement(item, bHorizontal, nDst, nSrc, nSize, nOther);
    return bAddEnable;
}

// Works from the placement that PlaceSource stored, so it must follow that call for the same
// field. An item gone to the left has destination 0 and size 0, which puts the strip on the band's
// first columns and erases the last of the picture there.
bool CScroll::GetGapRect(const CScrollSource& item, int32_t& x, int32_t& y, int32_t& w, int32_t& h) const
{
    if (!m_pStrip) return false;
    const int64_t s2 = int64_t(m_nSpeed) * 2;
    const bool bHorizontal = IsHorizontal();
    // p: the rectangle's start on the motion axis; q on the other axis.
    int64_t p = 0, q = 0;
    switch (m_nDirection) {
    // Moving right or down the trail is the strip just behind the item's
    // near edge, as it is just behind the far edge moving left or up; a
    // strip that began a step later would erase the item's first columns.
    case 0: p = int64_t(item.m_nDx) - s2 + m_nBandX; q = item.m_nDy + m_nBandY; break;
    case 1: p = int64_t(item.m_nDx) + item.m_nW + m_nBandX; q = item.m_nDy + m_nBandY; break;
    case 2: p = int64_t(item.m_nDy) - s2 + m_nBandY; q = item.m_nDx + m_nBandX; break;
    default: p = int64_t(item.m_nDy) + item.m_nH + m_nBandY; q = item.m_nDx + m_nBandX; break;
    }
    const int64_t nBandStart = bHorizontal ? m_nBandX : m_nBandY;
    const int64_t nBandEnd = nBandStart + (bHorizontal ? m_nBandWidth : m_nBandHeight);
    if (p + s2 <= 0 || nBandEnd - p <= 0) return false;
    int64_t nStart = p, nLength = 0;
    const int64_t nStripLength = bHorizontal ? m_pStrip->GetWidth() : m_pStrip->GetHeight();
    if (p < 0) {
        nStart = 0;
        nLength = p + s2;
    } else {
        nLength = std::min(nStripLength, nBandEnd - p);
    }
    // The trail is erased inside the band only: the strip never reaches
    // the plane's pixels beside the band.
    if (nStart < nBandStart) {
        // With the band at 100, speed 3 and m_nDx = 2 in direction 0, p is 96 and the length 6;
        // the 4 columns before the band are cut off, leaving columns 100 and 101 next to the item
        // at 102.
        nLength -= nBandStart - nStart;
        nStart = nBandStart;
    }
    nLength = std::min({nLength, nBandEnd - nStart, nStripLength});
    if (nLength <= 0) return false;
    const int32_t nAcross = bHorizontal ? static_cast<int32_t>(m_pStrip->GetHeight())
                                        : static_cast<int32_t>(m_pStrip->GetWidth());
    if (bHorizontal) {
        x = static_cast<int32_t>(nStart);
        w = static_cast<int32_t>(nLength);
        y = static_cast<int32_t>(q);
        h = nAcross;
    } else {
        y = static_cast<int32_t>(nStart);
        h = static_cast<int32_t>(nLength);
        x = static_cast<int32_t>(q);
        w = nAcross;
    }
    return true;
}

bool CScroll::DrawItem(CScrollSource& item, int64_t n, int32_t nSelector)
{
    const bool bAddEnable = PlaceSource(item, n);
    CKwfbCs* pTarget = GetTarget();
    FieldCopy(pTarget, item.m_pImage, item.m_nSx + item.m_nCurSx, item.m_nSy + item.m_nCurSy, item.m_nW, item.m_nH,
              m_nBandX + item.m_nDx, m_nBandY + item.m_nDy, nSelector);
    int32_t gx = 0, gy = 0, gw = 0, gh = 0;
    if (GetGapRect(item, gx, gy, gw, gh)) FieldCopy(pTarget, m_pStrip.get(), 0, 0, gw, gh, gx, gy, nSelector);
    return bAddEnable;
}

// Step calls this with the state lock already held, so the lock must let the same thread enter it
// again.
void CScroll::SetWaitingFrom(size_t nFirst)
{
    std::lock_guard stateLock(m_csState);
    for (size_t i = nFirst; i < m_items.size(); ++i) {
        m_items[i]->m_nState.store(0);
        m_items[i]->m_nStart = -1;
    }
}

bool CScroll::Step(uint32_t nFrame)
{
    std::lock_guard drawLock(m_csDraw);
    const int64_t f = nFrame;
    // The restart request starts out true, so the first step resets too. The removed count goes
    // back with it, as GetScrollInfo's numbers begin again from 0.
    if (m_bRestart.load() || nFrame == 0) {
        std::lock_guard stateLock(m_csState);
        SetWaitingFrom(0);
        m_bRestart.store(false);
        m_nRemovedCount = 0;
    }
    if (m_items.empty()) {
        m_hAddEnable.SetEvent();
        std::lock_guard stateLock(m_csState);
        m_nRemovedCount = 0;
    }
    const int32_t nFieldMode = GetFieldMode();
    for (size_t i = 0; i < m_items.size(); ++i) {
        CScrollSource& item = *m_items[i];
        const bool bLast = i + 1 == m_items.size();
        const int32_t nState = item.m_nState.load();
        int64_t b = 0;
        // A done item keeps counting from its own start, so that it stays
        // done until the queue restarts.
        if (nState == 1 || (nState == 2 && item.m_nStart >= 0)) {
            b = f - item.m_nStart;
        } else if (i == 0) {
            b = f - int64_t(m_nStartFrame);
        } else {
            const CScrollSource& prev = *m_items[i - 1];
            if (GetScrollMode() == 1) b = f - prev.m_nLead - prev.m_nStart - int64_t(item.m_nInterval);
            else b = prev.m_nState.load() == 2 ? 0 : -1;
        }
        if (b < 0) {
            // Later items take their turn from this one, so the pass ends here and they wait with
            // it.
            SetWaitingFrom(i);
            break;
        }
        // An item whose turn came late, such as one queued long after the start frame, still
        // begins at age 0 and enters from the edge.
        if (item.m_nStart == -1) {
            m_hStartDisp.SetEvent();
            item.m_nStart = static_cast<int32_t>(nFrame);
            b = 0;
        }
        if (b > item.m_nFrames) {
            if (bLast) m_hAddEnable.SetEvent();
            continue;
        }
        {
            std::lock_guard stateLock(m_csState);
            item.m_nState.store(1);
            if (i == 0) SetPlayModeValue(b > 0 ? 1 : 0);
        }
        const int64_t n = nFieldMode == 2 ? b : 2 * b;
        const bool bAddEnable = DrawItem(item, n, nFieldMode);
        // The field mode names the field drawn first: in mode 0 the second draw goes to field 1,
        // in mode 1 to field 0, one step further on.
        if (nFieldMode != 2) DrawItem(item, n + 1, nFieldMode == 0 ? 1 : 0);
        MarkTargetChanged();
        if (bLast && bAddEnable) m_hAddEnable.SetEvent();
        if (b >= item.m_nFrames) {
            m_hEndDisp.SetEvent();
            {
                std::lock_guard stateLock(m_csState);
                item.m_nState.store(2);
            }
            if (bLast) {
                SetPlayModeValue(2);
                break;
            }
        }
    }
    return true;
}

int32_t CScroll::AddData(CKWFrameBuffer* pImage)
{
    if (!pImage || !pImage->GetBufferByte()) return -1;
    auto pItem = std::make_unique<CScrollSource>();
    pItem->m_nWidth = static_cast<int32_t>(pImage->GetWidth());
    pItem->m_nHeight = static_cast<int32_t>(pImage->GetHeight());
    if (GetScrollMode() == 1) {
        pItem->m_pImage = pImage;
    } else {
        auto* pCopy = new CKWFrameBuffer(pItem->m_nWidth, pItem->m_nHeight, 1);
        if (!pCopy->GetBufferByte()) {
            delete pCopy;
            return -1;
        }
        pCopy->FbCopy(pImage, 0, 0, pItem->m_nWidth, pItem->m_nHeight, 0, 0, 0, nullptr);
        pItem->m_pImage = pCopy;
        pItem->m_bOwnImage = true;
    }
    // Taken now, so a later SetDispInterval changes the spacing only of items added after it.
    pItem->m_nInterval = GetDispInterval();
    ComputeTrack(*pItem);
    m_nTotalFrames += pItem->m_nFrames;
    const int32_t nIndex = static_cast<int32_t>(m_items.size());
    m_items.push_back(std::move(pItem));
    ++m_nItemCount;
    return nIndex;
}

bool CScroll::DelData(int32_t nIndex)
{
    if (nIndex < 0 || nIndex >= m_nItemCount || nIndex >= static_cast<int32_t>(m_items.size())) return false;
    {
        std::lock_guard drawLock(m_csDraw);
        if (m_items[static_cast<size_t>(nIndex)]->m_nState.load() != 2) return false;
        m_nTotalFrames -= m_items[static_cast<size_t>(nIndex)]->m_nFrames;
        m_items.erase(m_items.begin() + nIndex);
    }
    --m_nItemCount;
    std::lock_guard stateLock(m_csState);
    // GetScrollInfo adds this count back, so its numbers do not slip when items in front are
    // deleted: with item 0 of three gone, the next one is still reported as 1. DelData itself
    // takes the current position in the queue.
    ++m_nRemovedCount;
    return true;
}

bool CScroll::ClearData()
{
    std::lock_guard drawLock(m_csDraw);
    while (!m_items.empty()) m_items.pop_back();
    m_nItemCount = 0;
    m_nTotalFrames = 0;
    return true;
}

bool CScroll::Start()
{
    SetPlayModeValue(0);
    if (!m_bRestart.load()) {
        std::lock_guard stateLock(m_csState);
        m_bRestart.store(true);
    }
    return true;
}

bool CScroll::Stop()
{
    SetPlayModeValue(2);
    std::lock_guard stateLock(m_csState);
    m_bRestart.store(true);
    // Marked done so that DelData accepts them before another step runs.
    for (const auto& p : m_items) p->m_nState.store(2);
    return true;
}

bool CScroll::GetScrollInfo(int32_t* pnFirst, int32_t* pnLast)
{
    std::lock_guard stateLock(m_csState);
    int32_t nFirst = -1, nLast = -1;
    const int32_t nCount = static_cast<int32_t>(m_items.size());
    for (int32_t i = 0; i < nCount; ++i)
        if (m_items[static_cast<size_t>(i)]->m_nState.load() == 1) {
            nFirst = nLast = i;
            while (nLast + 1 < nCount && m_items[static_cast<size_t>(nLast + 1)]->m_nState.load() == 1) ++nLast;
            break;
        }
    if (pnFirst) *pnFirst = nFirst == -1 ? -1 : nFirst + m_nRemovedCount;
    if (pnLast) *pnLast = nLast == -1 ? -1 : nLast + m_nRemovedCount;
    return true;
}

bool CScroll::SetScrollMode(int32_t nMode)
{
    if (GetPlayModeValue() == 1) return false;
    m_nScrollMode.store(nMode == 1 ? 1 : 0, std::memory_order_relaxed);
    return true;
}

bool CScroll::SetDispInterval(uint32_t nInterval)
{
    if (GetPlayModeValue() == 1) return false;
    m_nDispInterval.store(nInterval, std::memory_order_relaxed);
    return true;
}

// The pointer leads into the item itself and dies with it, so it must not be kept across DelData
// or ClearData.
void* CScroll::GetDebugPtr() { return m_items.empty() ? nullptr : &m_items.back()->m_nStart; }
