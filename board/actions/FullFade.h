#pragma once
// The channel's full-screen fade and full-slide store, made with its
// session.
//
// The fade control fades whole planes (targets 0 to 3) and the two movie
// layers (targets 10 and 11) in or out over a number of frames: once a
// frame the tick hands the enables to the frame state (SyncEnables) and,
// when one is on, writes a level from 0.0 to 1.0 per enabled target, the
// same for both fields (Step). Every operation and the step take the
// control's lock; the frame state's setters are atomic.
//
// The full-slide store keeps the settings of up to two full-screen slides
// for the callers' queries; nothing plays them. Its records are plain
// values written and read by the exports alone.

#include <cstdint>

#include "platform/CriticalSection.h"

class CMioSession;
class CMioThread;

class CFullFadeControl {
public:
    // A fade record.
    struct SFade {
        bool bEnable = false;
        int32_t nMode = 0;          // 0 fades out (1.0 to 0.0), any other in
        uint32_t nDuration = 0;     // frames
        uint32_t nStartDelay = 0;
        uint32_t nStartFrame = 0;
        int32_t nState = 0;         // 0 idle, 1 waiting or running, 2 ended
    };
    static constexpr int32_t kTargets[6] = {0, 1, 2, 3, 10, 11};

    explicit CFullFadeControl(CMioSession* pSession) : m_pSession(pSession) {}
    CFullFadeControl(const CFullFadeControl&) = delete;
    CFullFadeControl& operator=(const CFullFadeControl&) = delete;
    virtual ~CFullFadeControl() = default;

    // The enables into the frame state's fade flags; how many are on.
    int32_t SyncEnables();
    bool Step(uint32_t nFrame);

    // An invalid target changes nothing: true, or 0 from the getters.
    bool Set(int32_t nTarget, int32_t nMode, uint32_t nDuration, uint32_t nStartDelay);
    bool ClearNo(int32_t nTarget);
    bool ClearAll();
    bool SetStartPosition();
    bool PlayFrameCount(int32_t nTarget, uint32_t nFrame);
    bool NowPlay(int32_t nTarget, int32_t nOffset);
    bool ChangeStartDeley(int32_t nTarget, uint32_t nDelay);
    bool ChangeTarget(int32_t nFrom, int32_t nTo);
    uint32_t GetStartFrameTime(int32_t nTarget);
    uint32_t GetStartDeley(int32_t nTarget);
    int32_t GetPlayModeNo(int32_t nTarget);
    int32_t GetPlayMode();

    // The record's index (0 to 5), or -1 for another target.
    static int32_t IndexOf(int32_t nTarget);
    static bool IsTarget(int32_t nTarget) { return IndexOf(nTarget) >= 0; }

private:
    CMioThread* Thread() const;
    void StepTarget(int32_t i, uint32_t nFrame);
    void SetLevels(int32_t i, float fLevel);
    void SetFlag(int32_t i, bool bOn);

    CMioSession* m_pSession;
    int32_t m_nPlayMode = 0;
    SFade m_fades[6];
    // The fade flags as last written to the frame state, which starts
    // with them off.
    int8_t m_nFlagWritten[6] = {0, 0, 0, 0, 0, 0};
    CCriticalSection m_cs;
};

class CFullSlide {
public:
    struct SRecord {
        bool bEnable = false;
        int32_t nFrameCount = 0;
        int32_t nStartFrame = 0;
        int32_t nPlayMode = 0;
        int32_t nValue = 0;
        int32_t nDirection = 0;
        int32_t nSpeed = 0;
        int32_t nSpeedMode = 0;
        int32_t nSteps = 0;
    };

    explicit CFullSlide(CMioSession* pSession);
    CFullSlide(const CFullSlide&) = delete;
    CFullSlide& operator=(const CFullSlide&) = delete;
    virtual ~CFullSlide() = default;

    // Numbers 0 to 3; another fails (false) or reads an empty record.
    bool Set(int32_t nNo, int32_t nValue, int32_t nDirection, int32_t nSpeed, int32_t nSpeedMode, int32_t nStartFrame);
    bool Enable(int32_t nNo, bool bEnable);
    bool GetEnable(int32_t nNo) const { return Record(nNo).bEnable; }
    bool Clear(int32_t nNo);
    bool AllClear();
    uint32_t GetStartFrameTime(int32_t nNo) const { return static_cast<uint32_t>(Record(nNo).nStartFrame); }
    uint32_t GetFrameCount(int32_t nNo) const { return static_cast<uint32_t>(Record(nNo).nFrameCount); }
    int32_t GetPlayMode(int32_t nNo) const { return Record(nNo).nPlayMode; }
    const SRecord& Record(int32_t nNo) const;

private:
    int32_t m_nWidth = 1920, m_nHeight = 1080;
    SRecord m_records[4];
};
