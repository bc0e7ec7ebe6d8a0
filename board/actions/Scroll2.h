#pragma once
// A scroll of the second kind (action kind 5): queued images moved through
// a band of one plane like a scroll, but each item's position is a float,
// so that speeds such as 2.5 pixels per field are possible. In sub-pixel
// mode the fraction is shown by blending each drawn row with its right
// neighbour. Items are numbered by a per-scroll serial counter; the speed,
// the start and the target can change while the scroll runs, and up to two
// keymasks multiply the band's key after every step.
//
// Items move only while the moving flag is set (Start); Stop freezes them
// after one more drawing at zero speed, and Start continues from the same
// positions. In reference mode an item starts once the one before it has
// fully entered the band, the display interval (in pixels) behind its
// tail; in copy mode once the one before has gone.
//
// Locks: the draw lock is held by the whole step and by every operation
// that touches items, geometry, speed, timing or the keymasks, so none
// meets a step half done. The simple settings (display interval, scroll
// mode, sub-pixel mode) are atomic and take no lock. Order: action lock,
// draw lock, target lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/actions/Action.h"
#include "board/actions/Keymasks.h"
#include "platform/CriticalSection.h"
#include "platform/Event.h"
#include "raster/Box.h"
#include "raster/KWFrameBuffer.h"

class CKwfbCs;

// One queued item of a scroll 2.
class CScrollSource2 {
public:
    CScrollSource2() = default;
    CScrollSource2(const CScrollSource2&) = delete;
    CScrollSource2& operator=(const CScrollSource2&) = delete;
    ~CScrollSource2();

    uint32_t m_nSerial = 0;
    CKWFrameBuffer* m_pImage = nullptr;
    bool m_bOwnImage = false;                    // copy mode: the item frees its image
    int32_t m_nSx = 0, m_nSy = 0;
    // The size across the motion is at most the band's.
    int32_t m_nWidth = 0, m_nHeight = 0;
    // The visible part at the last placement: band-relative destination,
    // offset into the image, size.
    int32_t m_nDx = 0, m_nDy = 0, m_nCurSx = 0, m_nCurSy = 0, m_nW = 0, m_nH = 0;
    float m_fFraction = 0.0f;
    float m_fPosition = 0.0f;                    // pixels the leading edge has travelled into the band
    float m_fTravel = 0.0f;                      // item length plus band length
    int32_t m_nState = 0;                        // 0 waiting, 1 showing, 2 done
    int32_t m_nPhase = 0;                        // 0 outside, 1 entering, 2 fully inside, 3 gone
    float m_fTail = 0.0f;                        // position - length after the first field of the last step
    int32_t m_nStarted = 0;                      // 0 not started, 1 start signalled, 2 moving
    int32_t m_nPastEnd = 0;
};

class CScroll2 : public CAction {
public:
    CScroll2();
    ~CScroll2() override;

    bool Step(uint32_t nFrame) override;
    uint32_t GetFrameCount() override { return GetRemainingFrames(); }
    uint32_t GetStartFrameTime() override;
    int32_t GetKind() override { return 5; }
    int32_t GetNo() override { return m_nNo; }
    int32_t GetArea() override;
    int32_t GetPlayMode() override { return GetPlayModeValue(); }

    // The band clipped to pPlane; pTarget null draws into pPlane. False
    // when the band clips to nothing.
    bool SetUp(int32_t nNo, int32_t nDirection, float fSpeed, int32_t nSpeedInPixels, uint32_t nStartDelay, int32_t x,
               int32_t y, int32_t nWidth, int32_t nHeight, CKwfbCs* pTarget, CKwfbCs* pPlane);
    bool IsSetUp() const { return m_bSetUp.load(std::memory_order_acquire); }

    // The new item's index, -1 before set-up, without an image or when its
    // copy cannot be made; its serial number goes to *pnSerial when given.
    int32_t AddData(CKWFrameBuffer* pImage, int32_t* pnSerial);
    bool DelData(int32_t nIndex);
    bool ClearData();
    bool Start();
    bool Stop();
    bool ChangeSpeed(float fSpeed, int32_t nSpeedInPixels);
    bool ChangeTarget(CKwfbCs* pTarget);
    bool ChangeStartDelay(int32_t nDelay);
    bool NowPlay(int32_t nOffset);
    bool PlayFrameCount(uint32_t nFrame);
    float GetSpeed();

    bool GetSubpixelMode() const { return m_bSubpixel.load(std::memory_order_relaxed); }
    bool SetSubpixelMode(bool bOn)
    {
        m_bSubpixel.store(bOn, std::memory_order_relaxed);
        return bOn;
    }
    uint32_t GetDispInterval() const { return m_nDispInterval.load(std::memory_order_relaxed); }
    bool SetDispInterval(uint32_t nInterval)
    {
        m_nDispInterval.store(nInterval, std::memory_order_relaxed);
        return true;
    }
    int32_t GetScrollMode() const { return m_nScrollMode.load(std::memory_order_relaxed); }
    // False while playing; any mode but 1 is copy mode.
    bool SetScrollMode(int32_t nMode);

    // A keymask is the part of pImage placed at (x, y) that overlaps the
    // band; false (and disabled) when nothing overlaps. The index is 0 or
    // 1; any other gives false and changes nothing.
    bool SetKeymask(int32_t nIndex, CKWFrameBuffer* pImage, int32_t x, int32_t y);
    bool GetKeymaskEnable(int32_t nIndex) const { return m_keymasks.GetEnable(nIndex); }
    bool DelKeymask(int32_t nIndex);
    const CBox& GetKeymaskRect(int32_t nIndex) const { return m_keymasks.GetRect(nIndex); }

    // Frames left until the queue has passed, at the present speed.
    uint32_t GetRemainingFrames();
    // Indexes (-1 for none) and serial numbers (0 for none) of the first
    // and last showing items; counts of all items and of those gone,
    // showing and waiting.
    bool GetScrollInfo(int32_t* pnFirst, int32_t* pnLast);
    bool GetScrollInfoSerial(uint32_t* pnFirst, uint32_t* pnLast);
    bool GetScrollCount(int32_t* pnAll, int32_t* pnGone, int32_t* pnShowing, int32_t* pnWaiting);

    CKwEvent* GetStartDispEvent() { return &m_hStartDisp; }
    CKwEvent* GetEndDispEvent() { return &m_hEndDisp; }
    CKwEvent* GetAddEnableEvent() { return &m_hAddEnable; }
    // The last step's duration in microseconds (diagnostics).
    void* GetDebugPtr() { return &m_nLastStepUs; }

    // One field's advance of an item by fStep pixels (the first advance
    // after its start places it from the previous item's tail); 1 when
    // the item has something to draw.
    int32_t Advance(CScrollSource2& item, float fPreviousTail, float fStep, bool bFirstField);
    // The strip rectangle behind the item's last placement, band-relative;
    // false when there is none.
    bool GetGapRect(const CScrollSource2& item, int32_t& x, int32_t& y, int32_t& w, int32_t& h) const;

    int32_t GetDirection() const { return m_nDirection; }
    int32_t GetWholeSpeed() const { return m_nWholeSpeed; }
    int32_t GetBandX() const { return m_nBandX; }
    int32_t GetBandY() const { return m_nBandY; }
    int32_t GetBandWidth() const { return m_nBandWidth; }
    int32_t GetBandHeight() const { return m_nBandHeight; }
    bool IsMoving() const { return m_nMoving.load(std::memory_order_relaxed) == 1; }
    const CKWFrameBuffer* GetStrip() const { return m_pStrip.get(); }
    int32_t GetItemCount();
    // For tests and diagnostics; the caller keeps the scroll from stepping.
    CScrollSource2* GetItem(int32_t n)
    {
        return n >= 0 && n < static_cast<int32_t>(m_items.size()) ? m_items[static_cast<size_t>(n)].get() : nullptr;
    }

private:
    bool IsHorizontal() const { return m_nDirection == 0 || m_nDirection == 1; }
    void ApplySpeed(float fSpeed, int32_t nSpeedInPixels);
    void MakeStrip(int32_t nMargin);
    void DrawItem(CScrollSource2& item, int32_t nSelector);
    void ClearExitEdge(int32_t nSelector);
    void StoreDuration(int64_t nStartCount);

    std::atomic<bool> m_bSetUp {false};
    std::atomic<uint32_t> m_nDispInterval {0};
    CKwEvent m_hStartDisp {FALSE, FALSE};
    CKwEvent m_hEndDisp {FALSE, FALSE};
    CKwEvent m_hAddEnable {FALSE, FALSE};
    std::atomic<int32_t> m_nScrollMode {0};
    int32_t m_nBandX = 0, m_nBandY = 0, m_nBandWidth = 0, m_nBandHeight = 0;
    int32_t m_nDirection = 1;
    int32_t m_nWholeSpeed = 3;
    float m_fSpeed = 3.0f;
    std::atomic<bool> m_bSubpixel {true};
    CCriticalSection m_csDraw;
    std::vector<std::unique_ptr<CScrollSource2>> m_items;
    std::unique_ptr<CKWFrameBuffer> m_pStrip;
    std::atomic<int32_t> m_nMoving {0};
    bool m_bRedrawOnce = false;
    std::atomic<int32_t> m_nLastStepUs {0};
    CKeymaskPair m_keymasks;
    // The serial number of the newest item: never reset while the scroll
    // lives, so a number names one item for good.
    uint32_t m_nSerialCounter = 0;
};
