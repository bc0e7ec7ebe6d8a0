#pragma once
// The channel's two rolls: one picture moved through a fixed window of a
// plane at a speed in tenths of a pixel per field. Mode 0 rolls the
// picture through the window, mode 1 rolls it in, mode 2 rolls it in over
// what the window shows at set-up. Each session owns one CRollSp and one
// CRollSp3; they are not actions, and the channel's tick steps them after
// the action list while they hold a set-up picture.
//
// CRollSp places the window by the frame position, so after a stop it
// continues by time. CRollSp3 keeps its position in an accumulator: its
// speed can change while it plays, and a stopped roll resumes where it
// stood.
//
// Fractional positions come from shifted copies of the work image made
// once at set-up (image k blends each pixel k tenths towards its right or
// lower neighbour); in the field modes that round to half pixels only the
// half-pixel image 5 exists, so a frame costs one copy per field.
//
// One lock guards everything; the field copy takes the target's lock
// inside it.

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/CriticalSection.h"
#include "raster/KWFrameBuffer.h"
#include "outside/vboard/MvDefs.h"

class CKwfbCs;
class CMioThread;

// Shifted image k (1 to 9) of rWork into rOut, made at rWork's size: each
// pixel but those of the last column (row, when bVertical) becomes, per
// channel, (own x (10 - k) + neighbour x k) / 10, or stays when it equals
// its neighbour; the last column (row) is copied. False when rOut cannot
// be made.
bool RollBlendImage(const CKWFrameBuffer& rWork, CKWFrameBuffer& rOut, int32_t k, bool bVertical);

class CRollSp {
public:
    CRollSp() = default;
    CRollSp(const CRollSp&) = delete;
    CRollSp& operator=(const CRollSp&) = delete;
    virtual ~CRollSp();

    // The frame-state link with the resolution copy and the field mode.
    void SetThread(CMioThread* pThread);
    CMioThread* GetThread() const { return m_pThread; }
    int32_t GetFieldMode() const { return m_nFieldMode; }

    // The picture is read only during the call. False (and cleared) when
    // the work image or a shifted image cannot be made.
    bool Set(CKwfbCs* pPlane, int32_t nMode, int32_t nDirection, int32_t nSpeed, int32_t nSpeedInTenths,
             uint32_t nStartFrame, int32_t nSpare, CKWFrameBuffer* pPicture, int32_t x, int32_t y, int32_t nWidth,
             int32_t nHeight);
    bool IsSet();
    bool Step(uint32_t nFrame);

    // False and nothing done while no picture is set. A roll 3 resumes
    // where it stood, and after its end starts again; NowPlay and
    // PlayFrameCount start it from the beginning.
    bool Play();
    bool Stop();
    bool NowPlay(int32_t nOffset);
    bool PlayFrameCount(uint32_t nFrame);
    // True always.
    bool Clear();

    uint32_t GetFrameCount();
    int32_t GetPlayMode();

    // Where the window's picture comes from for step count n: the image
    // (-1 when it is absent, and nothing is drawn) and the source offset.
    struct CPlace {
        int32_t nImage = 0;
        int32_t sx = 0;
        int32_t sy = 0;
    };
    CPlace Place(int64_t n);

    // For tests and diagnostics, read under the lock.
    int32_t GetSpeed();
    int32_t GetTravel();
    int32_t GetWindowLength();
    bool HasImage(int32_t k);
    const CKWFrameBuffer* GetImage(int32_t k);

protected:
    // The roll 3's own rules, as hooks of the common body.
    virtual bool IsRoll3() const { return false; }
    virtual void ResetPosition() {}
    // A start: the accumulated position goes back to the beginning always
    // (bAlways) or only once the end was reached.
    virtual void RestartPosition(bool bAlways) { (void)bAlways; }
    // Set's images for speed mod 10 (f) and speed / 10 (q): a mask of
    // images 1 to 9 in bits 1 to 9.
    virtual uint32_t ShiftedImageMask(int32_t f, int32_t q) const;
    // Tenths moved so far for step count n and the stop request.
    virtual int64_t PositionFor(int64_t n);
    virtual void ReachedEnd(int64_t nEndTenths) { (void)nEndTenths; }
    virtual bool IsPastEnd(uint32_t nFrame) const;

    bool MakeShiftedImages(uint32_t nMask);
    void ClearLocked();
    void StopRequestOff() { m_bStopRequest = false; }

    // Fields in their defined order.
    int32_t m_nMode = 0;
    int32_t m_nDirection = 0;
    int32_t m_nSpeedArgument = 1;
    int32_t m_nSpeedInTenths = 0;
    uint32_t m_nStartArgument = 0;
    CKwfbCs* m_pTarget = nullptr;
    int32_t m_nTargetPlane = 0;
    std::unique_ptr<CKWFrameBuffer> m_pWork;
    CKWFrameBuffer* m_pImages[10] = {};              // 0 the work image, 1 to 9 owned
    int32_t m_nTotalFrames = 0;
    uint32_t m_nStartFrame = 0;
    std::atomic<int32_t> m_nPlayMode {0};
    int32_t m_nWindowLength = 0;
    int32_t m_nTravel = 0;
    int32_t m_nImageWidth = 0, m_nImageHeight = 0;
    int32_t m_nWindowX = 0, m_nWindowY = 0, m_nWindowWidth = 0, m_nWindowHeight = 0;
    int32_t m_nSpeed = 0;
    bool m_bSet = false;
    CCriticalSection m_cs;
    bool m_bStopRequest = false;
    bool m_bPlaying = false;

private:
    void DrawField(int64_t n, int32_t nSelector);
    void DeleteShiftedImages();

    CMioThread* m_pThread = nullptr;
    SMvResolutionInfo m_resolution {sizeof(SMvResolutionInfo), 1920, 1080, 10, 2, 5, 1};
    uint32_t m_nScanMode = 1;
    int32_t m_nFieldMode = 0;
};

class CRollSp3 : public CRollSp {
public:
    // Speed in tenths, held at 0 .. window length x 10.
    bool SetRollSpeedPixel(int32_t nSpeed);
    bool AddRollSpeedPixel(int32_t nAmount);
    bool SubRollSpeedPixel(int32_t nAmount);
    int32_t GetRollSpeedPixel();
    int32_t GetPosition();
    int32_t GetPastEndCount();

protected:
    bool IsRoll3() const override { return true; }
    void ResetPosition() override
    {
        m_nPosition = 0;
        m_nPastEnd = 0;
    }
    void RestartPosition(bool bAlways) override
    {
        if (bAlways || m_nPastEnd >= 1) ResetPosition();
    }
    uint32_t ShiftedImageMask(int32_t f, int32_t q) const override;
    int64_t PositionFor(int64_t n) override;
    void ReachedEnd(int64_t nEndTenths) override;
    bool IsPastEnd(uint32_t nFrame) const override;

private:
    bool ChangeSpeed(int64_t nSpeed);

    int32_t m_nPosition = 0;
    int32_t m_nPastEnd = 0;
};
