#pragma once
// The output timers of one caption: ten timer objects, numbered 1 to 10 by
// the slot they take (a 3D layer hands each timer plane the first free
// one), saved as the caption's timer file with a folder of part pictures,
// and redrawn from the counters by a step thread while the caption plays.
//
// The owner's thread plays, stops, loads and clears the set; the step
// thread is the only one that draws while it runs. Stop joins the thread,
// so once it returns the frames may be cleared or freed.

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "platform/CString.h"
#include "system/output/LogWrite.h"
#include "system/output/PlumoTimer.h"

namespace ovrin::plumo {

class CCounterCtrl;
class CPlumo3D_Common;
class CPlumo3D_SceneCtrl;

// The timer file: the ten records one after the other, nothing else.
struct CAPTO_TIMER_DATA {
    TIMER_DATA aTimer[10];
};
static_assert(sizeof(CAPTO_TIMER_DATA) == 1840);

class CTimerCtrl : public CLogWrite {
public:
    static constexpr int kTimers = 10;

    CTimerCtrl();
    // Stops a step thread that still runs.
    ~CTimerCtrl() override;
    CTimerCtrl(const CTimerCtrl&) = delete;
    CTimerCtrl& operator=(const CTimerCtrl&) = delete;

    // Not owned; null shows 0 everywhere.
    void SetCounter(CCounterCtrl* pCounter) { m_pCounter = pCounter; }
    // Timer object n (0..9); null outside.
    CTimerObject* GetData(int64_t n) { return n >= 0 && n < kTimers ? &m_aTimer[n] : nullptr; }
    // Every timer's SetFrameLimit: the size of the output the caption is
    // shown on, before LoadTMR.
    void SetFrameLimit(uint32_t nWidth, uint32_t nHeight);
    void DataClear();
    bool SaveTMR(const CString& strPath);
    bool LoadTMR(const CString& strPath);
    bool Standby(CPlumo3D_Common* pCommon);
    // Shows frame nFrame of the timer numbered nNumber on its object: the
    // road of an output that plays its scenes without a scene control.
    using FrameShow = std::function<void(uint32_t nNumber, int nFrame)>;
    // Nothing enabled: true and no thread. Otherwise one step at once and
    // then the step thread every 10 ms until Stop; each new frame is shown
    // through the scene control, or through fnShow.
    bool Play(CPlumo3D_SceneCtrl* pSceneCtrl);
    bool Play(FrameShow fnShow);
    bool Stop();
    bool HasEnabled() const;
    // One step on the caller's thread with the ten counter values given
    // (an output that counts its own frames); no thread may be running.
    void StepWith(const uint64_t* pValues, const FrameShow& fnShow);
    bool IsRunning() const { return m_bRunning.load(); }

    // The part folder beside a timer file: its folder and "TimerParts",
    // and within that, for a layer's file "LayNN.TMR", a folder "LayNN".
    static CString PartsFolder(const CString& strPath);

private:
    bool SaveTMRFile(const CString& strPath, const CAPTO_TIMER_DATA* pData);
    bool LoadTMRFile(const CString& strPath, CAPTO_TIMER_DATA* pData);
    bool Play(CPlumo3D_SceneCtrl* pSceneCtrl, FrameShow fnShow);
    void Step(CPlumo3D_SceneCtrl* pSceneCtrl);
    static unsigned ThreadStep(CTimerCtrl* pThis);
    friend struct CTimerCtrlBench;

    CTimerObject m_aTimer[kTimers];
    CCounterCtrl* m_pCounter = nullptr;
    CPlumo3D_SceneCtrl* m_pSceneCtrl = nullptr;
    FrameShow m_fnShow;
    std::atomic<bool> m_bRunning {false};
    std::thread m_thread;
};

} // namespace ovrin::plumo
