#pragma once
// A scroll (action kind 3): a queue of caller-supplied images (items)
// moved through a band of one plane, a whole number of pixels per field
// (per frame in progressive output), right to left (direction 1), left to
// right (0), downwards (2) or upwards (3). Interlaced output draws each
// field at its own position, so the motion is smooth at field rate.
//
// In copy mode an item owns a copy of its image and starts when the item
// before it is done; in reference mode it draws from the caller's buffer,
// which must stay valid and unchanged until the item is deleted, and starts
// a fixed number of frames after the previous item started. Three
// auto-reset events tell the caller when an item starts to show, when it
// has passed, and when the queue can take more.
//
// Locks: the draw lock is held for a whole step and by the deletion of
// items, so no item goes during a step; the state lock guards the items'
// states and the restart request against Start and Stop from the callers'
// threads. AddData takes no lock of its own: the list calls it under the
// action lock, which the step also holds. Order: action lock, draw lock,
// state lock, target lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/actions/Action.h"
#include "platform/CriticalSection.h"
#include "platform/Event.h"

class CKWFrameBuffer;
class CKwfbCs;

// The band clipped to the plane as both scroll kinds clip it: the parts
// left of and above the plane are cut off, then the parts beyond it; x and
// y become the band's corner. False when nothing is left.
bool ClipScrollBand(const CKWFrameBuffer& plane, int32_t& x, int32_t& y, int32_t& nWidth, int32_t& nHeight);

// A placement stored in an item of either scroll kind: destination,
// offset into the image and size on the motion axis, and across it the
// band's edge, no offset and nAcross.
template <class TItem>
void StorePlacement(TItem& item, bool bHorizontal, int64_t nDst, int64_t nOffset, int64_t nSize, int32_t nAcross)
{
    int32_t& nMotionDst = bHorizontal ? item.m_nDx : item.m_nDy;
    int32_t& nMotionOffset = bHorizontal ? item.m_nCurSx : item.m_nCurSy;
    int32_t& nMotionSize = bHorizontal ? item.m_nW : item.m_nH;
    nMotionDst = static_cast<int32_t>(nDst);
    nMotionOffset = static_cast<int32_t>(nOffset);
    nMotionSize = static_cast<int32_t>(nSize);
    (bHorizontal ? item.m_nDy : item.m_nDx) = 0;
    (bHorizontal ? item.m_nCurSy : item.m_nCurSx) = 0;
    (bHorizontal ? item.m_nH : item.m_nW) = nAcross;
}

// One queued item.
class CScrollSource {
public:
    CScrollSource() = default;
    CScrollSource(const CScrollSource&) = delete;
    CScrollSource& operator=(const CScrollSource&) = delete;
    ~CScrollSource();

    int32_t m_nSx = 0, m_nSy = 0;                 // the picture's origin in its image
    int32_t m_nWidth = 0, m_nHeight = 0;          // the image's size when added
    // Where the item stands at step 0.
    int32_t m_nX0 = 0, m_nY0 = 0, m_nSx0 = 0, m_nSy0 = 0, m_nBandWidth = 0, m_nBandHeight = 0;
    // The visible part at the last placement: band-relative destination,
    // offset into the image, size.
    int32_t m_nDx = 0, m_nDy = 0, m_nCurSx = 0, m_nCurSy = 0, m_nW = 0, m_nH = 0;
    int32_t m_nXDir = 0, m_nXSteps = 0, m_nYDir = 0, m_nYSteps = 0;
    CKWFrameBuffer* m_pImage = nullptr;
    // Set when m_pImage is the item's own copy: the item frees it whatever
    // the scroll's mode has become since.
    bool m_bOwnImage = false;
    int32_t m_nFrames = 0;
    int32_t m_nStart = -1;                        // frame it began to show; -1 not yet
    int32_t m_nLead = 0;
    std::atomic<int32_t> m_nState {0};            // 0 waiting, 1 showing, 2 done
    uint32_t m_nInterval = 30;
};

class CScroll : public CAction {
public:
    CScroll();
    ~CScroll() override;

    bool Step(uint32_t nFrame) override;
    uint32_t GetFrameCount() override { return static_cast<uint32_t>(m_nTotalFrames); }
    uint32_t GetStartFrameTime() override { return m_nStartFrame; }
    int32_t GetKind() override { return 3; }
    int32_t GetNo() override { return m_nNo; }
    int32_t GetArea() override { return m_nBandWidth * m_nBandHeight; }
    int32_t GetPlayMode() override { return GetPlayModeValue(); }

    // The band clipped to pPlane; pTarget null draws into pPlane. False
    // when the band clips to nothing.
    bool SetUp(int32_t nDirection, int32_t nSpeed, int32_t nSpeedInPixels, uint32_t nStartFrame, int32_t x,
               int32_t y, int32_t nWidth, int32_t nHeight, CKwfbCs* pTarget, CKwfbCs* pPlane);
    // The new item's index, or -1 for an image without pixels.
    int32_t AddData(CKWFrameBuffer* pImage);
    bool DelData(int32_t nIndex);
    bool ClearData();
    bool Start();
    bool Stop();
    bool GetScrollInfo(int32_t* pnFirst, int32_t* pnLast);
    bool SetScrollMode(int32_t nMode);
    int32_t GetScrollMode() const { return m_nScrollMode.load(std::memory_order_relaxed); }
    bool SetDispInterval(uint32_t nInterval);
    uint32_t GetDispInterval() const { return m_nDispInterval.load(std::memory_order_relaxed); }
    CKwEvent* GetStartDispEvent() { return &m_hStartDisp; }
    CKwEvent* GetEndDispEvent() { return &m_hEndDisp; }
    CKwEvent* GetAddEnableEvent() { return &m_hAddEnable; }
    // The newest item's start value; null with an empty queue.
    void* GetDebugPtr();

    // The track of an item, and its placement for step count n (true when
    // the placement reports that more items can be queued).
    void ComputeTrack(CScrollSource& item) const;
    bool PlaceSource(CScrollSource& item, int64_t n) const;
    // The strip rectangle that erases the trail behind the item as its last
    // placement left it, in target coordinates and inside the band; false
    // when there is none.
    bool GetGapRect(const CScrollSource& item, int32_t& x, int32_t& y, int32_t& w, int32_t& h) const;

    int32_t GetDirection() const { return m_nDirection; }
    int32_t GetSpeed() const { return m_nSpeed; }
    int32_t GetBandX() const { return m_nBandX; }
    int32_t GetBandY() const { return m_nBandY; }
    int32_t GetBandWidth() const { return m_nBandWidth; }
    int32_t GetBandHeight() const { return m_nBandHeight; }
    int32_t GetItemCount() const { return m_nItemCount; }
    const CScrollSource* GetItem(int32_t n) const
    {
        return n >= 0 && n < static_cast<int32_t>(m_items.size()) ? m_items[static_cast<size_t>(n)].get() : nullptr;
    }

private:
    bool DrawItem(CScrollSource& item, int64_t n, int32_t nSelector);
    void SetWaitingFrom(size_t nFirst);
    bool IsHorizontal() const { return m_nDirection == 0 || m_nDirection == 1; }

    // Set from the callers' threads while the step may read them.
    std::atomic<bool> m_bRestart {true};
    std::atomic<uint32_t> m_nDispInterval {30};
    CKwEvent m_hStartDisp {FALSE, FALSE};
    CKwEvent m_hEndDisp {FALSE, FALSE};
    CKwEvent m_hAddEnable {FALSE, FALSE};
    std::atomic<int32_t> m_nScrollMode {0};
    int32_t m_nBandX = 0, m_nBandY = 0, m_nBandWidth = 0, m_nBandHeight = 0;
    int32_t m_nDirection = 1;
    int32_t m_nSpeed = 3;
    int32_t m_nTotalFrames = 0;
    CCriticalSection m_csState;
    CCriticalSection m_csDraw;
    std::vector<std::unique_ptr<CScrollSource>> m_items;
    int32_t m_nItemCount = 0;
    int32_t m_nRemovedCount = 0;
    std::unique_ptr<CKWFrameBuffer> m_pStrip;
};
