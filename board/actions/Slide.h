#pragma once
// A slide (action kind 1): a transition inside one rectangular area of a
// target between picture A (a region of the A buffer, usually the target
// itself, so A is what the plane showed) and picture B (a region of the B
// buffer, or one colour). Each picture has a track: a motion along one of
// eight directions (still, move out, move in, reveal, erase), so that the
// slide is a cover, a push, a wipe or a reveal; or the two pictures are
// blended, or one of them faded. Interlaced channels draw two motion steps
// a frame, one per field; the motion may end with an ease-out. Two key
// masks can cut the key of the drawn area.
//
// Locks: the slide's own lock is held by the step and by every per-slide
// operation; the target's lock only while pixels are written. The buffers
// the slide reads (A and B when not copied) are read without their locks:
// A is often the target itself.

#include <cstdint>
#include <memory>

#include "board/actions/Action.h"
#include "board/actions/Keymasks.h"
#include "platform/CriticalSection.h"
#include "raster/KWFrameBuffer.h"

class CKwfbCs;

// The nineteen set-up values of a slide, in their order.
struct SSlideSetup {
    int32_t nNo = 0;
    int32_t nType = 0;
    int32_t nDirection = 0;
    int32_t nSpeed = 0;            // pixels per step in speed mode, else a duration in frames
    int32_t nSpeedMode = 0;
    int32_t nStartDelay = 0;
    int32_t ax = 0, ay = 0;        // A's region origin, also the area origin in the target
    int32_t nWidth = 0, nHeight = 0;
    int32_t bx = 0, by = 0;        // B's region origin
    int32_t nTravel = 0;           // 0 or less: the whole extent
    CKwfbCs* pTarget = nullptr;    // null: the A buffer
    CKwfbCs* pA = nullptr;
    int32_t bCopyA = 0;
    CKwfbCs* pB = nullptr;         // may be null for the colour types
    int32_t bCopyB = 0;
    uint32_t nColour = 0;          // colour (0xAARRGGBB) or ease and fade share
};

class CSlide : public CAction {
public:
    // A rectangle of a track: place relative to the area, place in the
    // picture relative to its region origin, size.
    struct SRect {
        int32_t x = 0, y = 0, sx = 0, sy = 0, w = 0, h = 0;
    };
    // One axis of a motion: a growing axis changes its extent (on the near
    // side, or with bFar on the left or top edge), a moving one its place.
    struct SAxis {
        bool bGrow = false;
        bool bFar = false;
        int32_t nDist = 0;
        int32_t nSign = 1;
        int32_t nSteps = 0;
        int32_t nStep = 0;
    };
    enum EMotion { kStill, kMoveOut, kMoveIn, kMoveInBy, kReveal, kErase, kNothing };
    struct STrack {
        EMotion eKind = kNothing;
        SRect start, current;
        SAxis axes[2];
    };

    CSlide();
    ~CSlide() override;

    bool Step(uint32_t nFrame) override;
    uint32_t GetFrameCount() override;
    uint32_t GetStartFrameTime() override;
    int32_t GetKind() override { return 1; }
    int32_t GetNo() override { return m_nNo; }
    int32_t GetArea() override;
    int32_t GetPlayMode() override { return GetPlayModeValue(); }

    // False (valid cleared) when the area clips to nothing or a buffer the
    // type needs is missing or cannot be copied.
    bool Setup(const SSlideSetup& v);

    bool SetEnable(bool bEnable);
    bool GetEnable();
    bool PlayFrameCount(uint32_t nFrame);
    bool NowPlay(int32_t nOffset);
    bool ChangeStartDeley(int32_t nDelay);
    bool ChangeTarget(CKwfbCs* pTarget);
    bool SetKeymask(int32_t nIndex, const CKWFrameBuffer* pMask, int32_t x, int32_t y);
    bool DelKeymask(int32_t nIndex);
    bool GetKeymaskEnable(int32_t nIndex);

    // The track's rectangle at motion step n.
    SRect GetTrackPosition(const STrack& track, int32_t n) const;
    // One axis's offset at motion step n (the sign included).
    int32_t AxisOffset(const SAxis& axis, int32_t n) const;

    bool IsValid() const { return m_bValid; }
    int32_t GetType() const { return m_nType; }
    int32_t GetDirection() const { return m_nDirection; }
    int32_t GetSteps() const { return m_nSteps; }
    int32_t GetMotionFrames() const { return m_nFrameCount; }
    int32_t GetEaseFrames() const { return m_nEase; }
    int32_t GetTravel() const { return m_nTravel; }
    int32_t GetFadeKind() const { return m_nFadeKind; }
    uint32_t GetFadeFrames() const { return m_nFadeFrames; }
    int32_t GetDrawOrder() const { return m_nDrawOrder; }
    const STrack& GetTrack(int32_t n) const { return m_tracks[n & 1]; }

private:
    void SetupTrack(STrack& track, EMotion eKind);
    bool IsBlend() const { return m_bBlend; }
    // One pass: motion step n on the lines that nSelector names.
    void DrawPass(int32_t n, int32_t nSelector);
    void DrawBlend(int32_t n, int32_t nSelector);
    void DrawFade(int32_t n, int32_t nSelector);
    void RefreshA();

    CCriticalSection m_cs;
    bool m_bValid = false;
    int32_t m_nType = 0;
    int32_t m_nDirection = 0;
    int32_t m_nSteps = 0;
    int32_t m_nFrameCount = 0;
    int32_t m_nEase = 0;
    int32_t m_nTravel = 0;
    int32_t m_nSpeed = 0;
    uint32_t m_nColour = 0;
    bool m_bColour = false;
    int32_t m_nFadeKind = 0;
    uint32_t m_nFadeShare = 0;
    uint32_t m_nFadeFrames = 0;
    bool m_bBlend = false;
    int32_t m_nDrawOrder = 0;
    int32_t m_nAreaX = 0, m_nAreaY = 0, m_nAreaW = 0, m_nAreaH = 0;
    // A picture: the buffer drawn from and its region's origin there, and
    // the slide's own copy (or colour fill) when it draws from one.
    struct SPicture {
        const CKWFrameBuffer* pDraw = nullptr;
        int32_t nX = 0, nY = 0;
        std::unique_ptr<CKWFrameBuffer> pCopy;
        // With bCopy a copy of the region, made under the source's lock;
        // false when it cannot be made.
        bool Place(CKwfbCs* pSource, int32_t x, int32_t y, int32_t w, int32_t h, bool bCopy);
        bool Fill(int32_t w, int32_t h, uint32_t nColour);
    };
    SPicture m_a, m_b;
    // A's buffer and region, for the refresh of its copy.
    CKwfbCs* m_pA = nullptr;
    int32_t m_nRefreshX = 0, m_nRefreshY = 0;
    STrack m_tracks[2];
    CKeymaskPair m_keymasks;
};
