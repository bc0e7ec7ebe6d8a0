#pragma once
// An animation (action kind 2): equally sized images shown one after the
// other at one place of a target, frame by frame or, on interlaced
// channels, one image a field, looping, holding each image for frames,
// stopping at the first or last image on request, and laid over or under
// a background picture. All decoding, resizing and composition happens
// while the animation is set up, into its own image strip (the images
// stacked from the top); the step copies rows only.
//
// Locks: the animation's own lock is held by the step and by every
// per-animation operation; the target's only while pixels are written.
// The loaded, stopped and stop-requested flags and the loading progress
// are atomic: the step tests the first two before it takes the lock, and
// the progress is read from other threads during the load.

#include <atomic>
#include <cstdint>

#include "board/actions/Action.h"
#include "platform/CString.h"
#include "platform/CriticalSection.h"
#include "raster/KWFrameBuffer.h"

class CKwfbCs;

// Set-up values 1 to 25 and the second background, the channels and
// planes already resolved into buffers.
struct SAnimeSetup {
    int32_t nNo = 0;
    int32_t nCount = 0;            // images in the files; a buffer's strip counts its own
    int32_t nWidth = 0, nHeight = 0;
    CKwfbCs* pTarget = nullptr;
    int32_t x = 0, y = 0;
    CKwfbCs* pBack = nullptr;
    int32_t nBackX = 0, nBackY = 0;
    int32_t nLoop = 0;             // 0: endlessly
    int32_t nStartDelay = 0;
    int32_t nHold = 0;
    int32_t bStopAtOnce = 0;
    int32_t nEndMode = 0;
    int32_t bStopAtLast = 0;
    int32_t bFieldImages = 0;
    int32_t bLiveComposition = 0;
    int32_t nCompositionMode = 0;  // 1 images over the background, 2 background over the images
    int32_t nResizeMode = 0;       // 1 to width x height, 2 uniform fit
    int32_t nSpare = 0;
    int32_t bSwitch = 0;           // from the switch index on, the second background
    int32_t nSwitchIndex = 0;
    CKwfbCs* pBack2 = nullptr;
    int32_t nBack2X = 0, nBack2Y = 0;
};

class CAnime : public CAction {
public:
    static constexpr uint32_t kEndless = 0xFFFFFF;

    CAnime();
    ~CAnime() override;

    bool Step(uint32_t nFrame) override;
    uint32_t GetFrameCount() override;
    uint32_t GetStartFrameTime() override;
    int32_t GetKind() override { return 2; }
    int32_t GetNo() override { return m_setup.nNo; }
    int32_t GetArea() override { return m_setup.nWidth * m_setup.nHeight; }
    int32_t GetPlayMode() override { return GetPlayModeValue(); }

    // Source kind 1: the pattern names one file holding every image; else
    // it is a numbered pattern (AnimePattern.h) read from nFirstNo on.
    // False (nothing loaded) when a file, a resize or an allocation fails,
    // the pattern is refused, or the load is cancelled.
    bool SetFile(const SAnimeSetup& v, const CString& strPattern, int32_t nSourceKind, int32_t nFirstNo);
    // Image i of the caller strip is its rows i x nImageHeight on.
    bool SetBuffer(const SAnimeSetup& v, CKWFrameBuffer* pStrip, int32_t nCount, int32_t nImageWidth,
                   int32_t nImageHeight);

    bool Play();
    bool Stop();
    bool ForceStop();
    bool Enable(bool bEnable);
    bool GetEnable();
    bool NowPlay(int32_t nOffset);
    bool PlayFrameCount(uint32_t nFrame);
    bool ChangeStartDeley(int32_t nDelay);
    bool ChangeTarget(CKwfbCs* pTarget);
    bool ChangeParam(int32_t nLoop, int32_t nStartDelay, int32_t nHold, int32_t bStopAtOnce, int32_t nEndMode,
                     int32_t bStopAtLast, int32_t bFieldImages);

    int32_t GetProgressCount() const { return m_nProgressCount.load(); }
    int32_t GetProgressMax() const { return m_nProgressMax.load(); }
    void SetLoadCancel() { m_bCancel.store(true); }

    bool IsLoaded() const { return m_bLoaded.load(); }
    int32_t GetImageCount() const { return m_setup.nCount; }
    int32_t GetHold() const { return m_setup.nHold; }
    const CKWFrameBuffer& GetStrip() const { return m_strip; }

private:
    bool Begin(const SAnimeSetup& v, int32_t nCount, int32_t nProgressMax);
    bool PutImage(CKWFrameBuffer& image, int32_t nIndex);
    bool Compose();
    bool Finish();
    bool Fail();
    // A loaded animation plays again from its (new) start frame.
    void Restart();
    bool Pairs() const { return m_setup.bFieldImages != 0 && GetFieldMode() != 2 && m_setup.nCount >= 2; }
    uint32_t PlayLength(bool bHalveAlways) const;
    // The background region for image nIndex, copied into pDst (cleared
    // where it lies outside its buffer).
    void ReadBackground(int32_t nIndex, CKWFrameBuffer& dst) const;
    void DrawImage(int32_t nIndex, int32_t nSelector);

    CCriticalSection m_cs;
    SAnimeSetup m_setup;
    CKWFrameBuffer m_strip;
    CKWFrameBuffer m_scratch;
    uint32_t m_nPlayLength = 0;
    std::atomic<bool> m_bLoaded {false};
    std::atomic<bool> m_bStopRequest {false};
    std::atomic<bool> m_bStopped {false};
    std::atomic<int32_t> m_nProgressMax {0};
    std::atomic<int32_t> m_nProgressCount {0};
    std::atomic<bool> m_bCancel {false};
};
