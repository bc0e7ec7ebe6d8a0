#pragma once
// The editing model of the cut-out dialog: the timing values in frames and
// the fixed table of 600 edit points, with the record's fill and store,
// the sort and the cut-out rectangle at a frame. The dialog is one of
// these; the views reach the values through it. Records handed in may come
// from a file: every sum of their frames is held within the 32-bit range.

#include <cstdint>

#include "platform/CString.h"
#include "windows3d/CptDrawCtrl/CroppingRecord.h"

struct CROPPING_POINT {
    CString tag;          // at most kCroppingTagChars characters
    uint8_t used = 0;
    int32_t frame = -1;   // -1 in an empty entry
    int32_t stop = 0;
    int32_t skip = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    float angle = 0.0f;
};

constexpr int kCroppingTagChars = VYR_EX3D_NAME_COPY;   // 50

// The cut-out rectangle the area view holds and edits.
struct CCroppingRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    float angle = 0.0f;
    bool operator==(const CCroppingRect&) const = default;
};

class CCroppingEdit {
public:
    // What SetPoint changed, for the refreshes that follow.
    enum : int { kPointNone = 0, kPointAdded = 1, kPointGeometry = 2, kPointFlag = 4, kPointFull = 8 };

    int32_t m_nCurrentFrame = 0;
    int32_t m_nTotalFrame = 0;
    int32_t m_nMotionFrame = 0;   // base frames
    int32_t m_nStartWait = 0;
    int32_t m_nStopWait = 0;      // extra frames
    int32_t m_nSpeed = 0;         // playback frames
    int32_t m_nSpeedMode = 0;
    int32_t m_nLock = 0;
    int32_t m_nTargetWidth = 0;   // the target's default size
    int32_t m_nTargetHeight = 0;
    CROPPING_POINT m_points[kCroppingPointCount];

    // Base + extra frames: the last frame a point or the current frame
    // normally takes.
    int32_t EndFrame() const;
    void RecomputeTotal();
    int32_t ClampFrame(int32_t nFrame, int32_t nHigh) const;
    // The used entry at the frame, or -1.
    int FindPoint(int32_t nFrame) const;
    int UsedCount() const;

    void ClearPoints();
    // Restore and clear: the timing back to the base frames alone.
    void ResetTiming();
    // The record's timing, lock, default size and points (page by page
    // until the first empty slot of each), then the sort.
    void FillFromRecord(const VYR_EX3D_INFO& info);
    // An imported record: its timing over the scene's base frames and
    // every slot n into entry n, in the file's order.
    void ImportRecord(const VYR_EX3D_INFO& info);
    // The header fields the dialog owns (every other header byte stays),
    // the pages cleared and the used entries written to their slots.
    void StoreToRecord(VYR_EX3D_INFO& info) const;
    void SortEditPoints();
    // The point at the current frame (clamped to 0 and the total frames)
    // set or added; a flag of -1 keeps the point's flag (0 for a new one).
    // Answers the kPoint bits: kPointNone when the point was there as
    // given, kPointFull when no entry was free for it.
    int SetPoint(int nStop, int nSkip, const CCroppingRect& rect);
    // The cut-out rectangle at the frame (clamped to 0 and the end):
    // interpolated between the positioned points around it.
    CCroppingRect RectAt(int32_t nFrame) const;
};
