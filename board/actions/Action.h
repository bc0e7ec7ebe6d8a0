#pragma once
// The base of every action of a channel: an effect that the channel's
// tick computes anew for each output frame and draws into a frame buffer
// of the channel. The action list (CActionControl) owns and steps them.
//
// An action copies the channel's resolution when it is linked to the
// frame state, so that it draws at the size and scan the channel had when
// the action was made. Its field mode says how it draws: 0 interlaced with
// the even lines first, 1 interlaced with the odd lines first, 2 whole
// frames.
//
// The play state is written by the step on the copy thread and read by
// the list operations on the callers' threads, so it is atomic; the other
// values are guarded by the action's own lock or by the list's locks, as
// each kind says.

#include <atomic>
#include <cstdint>

#include "outside/vboard/MvDefs.h"

class CKwfbCs;
class CMioThread;

class CAction {
public:
    CAction() = default;
    CAction(const CAction&) = delete;
    CAction& operator=(const CAction&) = delete;
    virtual ~CAction() = default;

    // In slot order; the base answers as a kind that does nothing.
    virtual bool Step(uint32_t nFrame);
    virtual uint32_t GetFrameCount();
    virtual uint32_t GetStartFrameTime();
    virtual int32_t GetKind();
    virtual int32_t GetNo();
    virtual int32_t GetArea();
    virtual int32_t GetPlayMode();

    // The frame-state link with the resolution copy and the field mode
    // derived from its scan mode; null leaves the defaults of 1080i.
    void SetThread(CMioThread* pThread);
    CMioThread* GetThread() const { return m_pThread; }
    const SMvResolutionInfo& GetResolution() const { return m_resolution; }
    uint32_t GetScanMode() const { return m_nScanMode; }
    int32_t GetFieldMode() const { return m_nFieldMode; }
    static int32_t FieldModeOf(uint32_t nScanMode) { return nScanMode == 2 ? 1 : nScanMode == 3 ? 2 : 0; }

    // The target and its plane index: 1 to 4 for plane buffer 0 to 3 of
    // the linked frame state, else 0.
    void SetTarget(CKwfbCs* pTarget);
    CKwfbCs* GetTarget() const { return m_pTarget; }
    int32_t GetTargetPlane() const { return m_nTargetPlane; }
    // After a draw: the target's plane, when it is one, is marked changed
    // in the frame state so that the next composition shows it.
    void MarkTargetChanged();
    // The same two rules for the channel's other drawers (the rolls): the
    // plane index of pTarget in pThread's channel, and marking that plane.
    static int32_t PlaneIndexOf(CMioThread* pThread, const CKwfbCs* pTarget);
    static void MarkPlaneChanged(CMioThread* pThread, int32_t nTargetPlane);
    // The channel's current frame position (0 without a frame state).
    uint32_t GetFramePosition() const;

    bool GetEnableFlag() const { return m_bEnable.load(std::memory_order_relaxed); }
    void SetEnableFlag(bool bEnable) { m_bEnable.store(bEnable, std::memory_order_relaxed); }

    int32_t GetStartDelay() const { return m_nStartDelay; }
    uint32_t GetStartFrame() const { return m_nStartFrame; }

protected:
    // The start rules that the kinds share: now (the channel's position
    // plus the start delay plus nOffset), at an absolute frame, or a new
    // start delay that is also the start frame.
    void SetStartNow(int32_t nOffset)
    {
        m_nStartFrame = GetFramePosition() + static_cast<uint32_t>(m_nStartDelay) + static_cast<uint32_t>(nOffset);
    }
    void SetStartAt(uint32_t nFrame) { m_nStartFrame = nFrame; }
    void SetStartDelay(int32_t nDelay)
    {
        m_nStartDelay = nDelay;
        m_nStartFrame = static_cast<uint32_t>(nDelay);
    }
    void SetPlayModeValue(int32_t nMode) { m_nPlayMode.store(nMode, std::memory_order_relaxed); }
    int32_t GetPlayModeValue() const { return m_nPlayMode.load(std::memory_order_relaxed); }

    int32_t m_nKind = 0;
    int32_t m_nNo = 0;
    int32_t m_nStartDelay = 0;
    uint32_t m_nStartFrame = 0;

private:
    std::atomic<int32_t> m_nPlayMode {0};
    std::atomic<bool> m_bEnable {false};
    CMioThread* m_pThread = nullptr;
    SMvResolutionInfo m_resolution {sizeof(SMvResolutionInfo), 1920, 1080, 10, 2, 5, 1};
    uint32_t m_nScanMode = 1;
    int32_t m_nFieldMode = 0;
    CKwfbCs* m_pTarget = nullptr;
    int32_t m_nTargetPlane = 0;
};
