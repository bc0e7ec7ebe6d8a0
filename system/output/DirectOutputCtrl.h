#pragma once
// CDirectOutputCtrl: one layer of one output line, driven through
// IOutputCtrl. Three caption objects take turns as the standby, the
// processing (a change transition runs into it) and the on-air caption.
// The public operations check, hand one command to the control's output
// thread and wait until it has run it; the thread alone plays, takes,
// steps and clears what is on air and keeps the line's next picture of
// this layer up to date.
//
// Threads and locks. The caller's operations that change the output hold
// the operation lock; Standby, StandbyClear, the enables, the getters and
// the debug window take none. The output thread holds the thread lock for
// the whole of each pass and never takes the operation lock. A command
// hand-over waits under the thread lock until the command field is free,
// then waits until its own command (by its sequence number) has run, so
// two callers meeting (Standby hands over without the operation lock)
// neither lose a command nor take another's answer. Standby and free
// slots belong to the caller, processing and on-air slots to the thread;
// the slot states, the statuses and the thread state are atomic for the
// getters read them from any thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/CString.h"
#include "platform/ClockMutex.h"
#include "system/output/CounterCtrl.h"
#include "system/output/LogWrite.h"
#include "system/output/OutputCtrl.h"
#include "system/output/OutputCtrlWindows.h"

class COutputCapto;

namespace ovrin::plumo {

class CDirectOutputCtrl : public IOutputCtrl, public CLogWrite {
public:
    enum class ThreadCommand : int32_t {
        Loop = 0,
        Start = 1,
        Take = 2,
        Clear = 3,
        End = 4,
        Pause = 5,
        ScrollSpeed = 6,
    };
    static constexpr int kSlots = 3;
    enum SlotState : int32_t { kSlotFree = 0, kSlotStandby = 1, kSlotProcessing = 2, kSlotOnAir = 3 };

    CDirectOutputCtrl();
    // Closes the debug window and tears a connected control down.
    ~CDirectOutputCtrl() override;
    CDirectOutputCtrl(const CDirectOutputCtrl&) = delete;
    CDirectOutputCtrl& operator=(const CDirectOutputCtrl&) = delete;

    // ---- IOutputCtrl -------------------------------------------------------
    bool IsConnected() override { return m_bConnected; }
    bool IsVideoOutputEnable() override { return m_bVideoOutput; }
    bool IsAudioOutputEnable() override { return m_bAudioOutput; }
    StandbyStatus GetStandbyStatus() override { return m_nStandbyStatus; }
    PlayStatus GetPlayStatus() override { return m_nPlayStatus; }
    bool IsOpenDebugWindow() override;
    void OpenDebugWindow() override;
    void CloseDebugWindow() override;
    // pInfo: a DIRECT_CONNECT_INFO. 0x10006 on a connected control, before
    // anything is made.
    int64_t Connect(const void* pInfo) override;
    void Disconnect() override;
    int64_t EnableVideoOutput(bool bEnable) override;
    int64_t EnableAudioOutput(bool bEnable) override;
    int64_t Standby(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath) override;
    int64_t StandbyClear(bool bUpdateNext) override;
    int64_t Play(int nMode) override;
    int64_t DirectPlay(int nMode, const VYR_EVENT_INFO* pEvent, const char16_t* pszPath) override;
    int64_t Take(int nTake) override;
    int64_t Clear() override;
    int64_t Pause() override;
    int64_t Resume() override;
    int64_t ChangeScrollSpeed(int nSpeed) override;
    int64_t CaptureImage(InputLine nLine, int nField, CKWFrameBuffer* pOut) override;
    int64_t ChangeBackground(BackgroundType nType) override;
    int64_t Command(int nCommand, int nFirst, int nSecond, void* pData) override;

    // ---- Further operations ------------------------------------------------
    // Target 0: the picture goes on air as a still caption; any other: it
    // becomes this layer's next picture.
    int64_t Draw(int nTarget, CKWFrameBuffer* pPicture);
    // 0 the rendered output, 1 this layer's next picture.
    int64_t CaptureOutput(int nWhich, CKWFrameBuffer* pOut);
    int GetNowVolume(int nChannel);
    BackgroundType GetBackgroundType();
    ConvertFormat GetUpConvert_0403to1609() const { return m_nUpConvert0403to1609; }
    ConvertFormat GetUpConvert_1609to1609() const { return m_nUpConvert1609to1609; }
    ConvertFormat GetDownConvert_1609to0403() const { return m_nDownConvert1609to0403; }
    ConvertFormat GetDownConvert_1609to1609() const { return m_nDownConvert1609to1609; }
    // The captions connected already keep theirs.
    void SetUpConvert_0403to1609(ConvertFormat n) { m_nUpConvert0403to1609 = n; }
    void SetUpConvert_1609to1609(ConvertFormat n) { m_nUpConvert1609to1609 = n; }
    void SetDownConvert_1609to0403(ConvertFormat n) { m_nDownConvert1609to0403 = n; }
    void SetDownConvert_1609to1609(ConvertFormat n) { m_nDownConvert1609to1609 = n; }
    void SetDisableNextUpdate(bool bDisable) { m_bDisableNextUpdate = bDisable; }
    CCounterCtrl* GetCounter() { return &m_counter; }
    // For a caller that fills a caption object itself: the object of a
    // slot made standby, declared complete by EndStandbyDirect.
    int64_t StartStandbyDirect(COutputCapto** ppOut);
    int64_t EndStandbyDirect();
    // The same for a caption played at once; the slot stays free until
    // EndRealtimeDirectPlayStandbyDirect starts it.
    int64_t StartRealtimeDirectPlayStandbyDirect(COutputCapto** ppOut);
    int64_t EndRealtimeDirectPlayStandbyDirect(int nMode, COutputCapto* pCapto);
    void SetLog(LogLevel nLevel, bool bFlush) override;

    // The object of slot 0 to 2, else null; the others the lowest slot in
    // that state, or -1.
    COutputCapto* GetCaptoScene(int nIndex) const;
    int GetCaptoSceneFree() const;
    int GetCaptoSceneStandby() const { return LowestSlot(kSlotStandby); }
    int GetCaptoSceneProc() const { return LowestSlot(kSlotProcessing); }
    int GetCaptoSceneOA() const { return LowestSlot(kSlotOnAir); }

protected:
    // ---- The output thread -------------------------------------------------
    int64_t BeginThreadOutput();
    void EndThreadOutput();
    void InvokeThreadCommand(ThreadCommand nCommand, int32_t nFirst, int32_t nSecond);
    static int ThreadOutput(CDirectOutputCtrl* pCtrl);
    bool ThreadOutputLoop(int nIgnored);
    void ThreadOutputStart(int nSlot, int nMode);
    void ThreadOutputTake(int nTake, int nIgnored);
    void ThreadOutputClear();
    void ThreadOutputPause(int nResume);
    void ThreadOutputChgScrSpd(int nSpeed);
    // Whether the next picture is settled.
    bool UpdateNextImage(bool bForce);
    void ClearPlayCaptoScene(int nSlot, bool bDetach);
    void ChangePlayStatus(PlayStatus nStatus);

    int LowestSlot(int nState) const;
    void SetSlot(int nSlot, int nState);
    void ChangeStandbyStatus(StandbyStatus nStatus);
    // Always 0.
    int64_t StandbyClearProc();
    void Teardown();
    // The frames before a start: the motion start delay for a motion
    // caption, else the start delay.
    void WaitStartFrames(const COutputCapto* pCapto);
    // Shows a picture (null: clears) on this layer's next picture.
    void ShowNext(CKWFrameBuffer* pPicture);
    // Steps 4 to 7 of a direct play, after the load's result.
    void StartDirect(int nSlot, int nMode, int64_t nResult);

    // Passes the thread has made; the tests read it.
    std::atomic<uint64_t> m_nThreadPasses{0};

    // Both locks are the clock's: a caller waiting for one counts as
    // blocked on the clock, so virtual time may step while the holder
    // waits for board frames.
    CKwClockMutex m_csOperation;
    int32_t m_nFrameSize = 2;
    int32_t m_nLine = -1;
    int32_t m_nLayer = -1;
    CVacOutputManager* m_pManager = nullptr;
    CVacLineCtrl* m_pLineCtrl = nullptr;
    CPlumo3D_Main* m_pMain = nullptr;
    CPlumo3D_SceneCtrl* m_pSceneCtrl[kSlots] = {};
    CPlumo3D_RenderCtrl* m_pRenderCtrl = nullptr;
    CPlumo3D_CaptureCtrl* m_pCaptureCtrl = nullptr;
    CSceneAudioCtrl* m_pAudioCtrl[kSlots] = {};
    CNextImageParam* m_pNextImageParam = nullptr;
    CCounterCtrl m_counter;
    std::atomic<bool> m_bDisableNextUpdate{false};
    int32_t m_nStartDelay = 0;
    int32_t m_nMotionStartDelay = 0;
    bool m_bNextOutSkip = false;
    IKwOutputCtrlWindows* m_pWindows = nullptr;
    HKWOUTCTRLWND m_hDebugWindow = nullptr;
    COutputCapto* m_pCapto[kSlots] = {};
    std::atomic<int32_t> m_nSlotState[kSlots] = {};

    // The hand-over, guarded by m_csThread: the command field, whether it
    // holds a command not yet read, the sequence numbers of the last
    // command handed over and the last one run, and the command event.
    ThreadCommand m_nThreadCommand = ThreadCommand::Loop;
    int32_t m_nThreadFirst = 0;
    int32_t m_nThreadSecond = 0;
    bool m_bCommandPending = false;
    uint64_t m_nCommandIssued = 0;
    uint64_t m_nCommandDone = 0;
    bool m_bCommandEvent = false;
    std::atomic<int32_t> m_nThreadState{0};
    CKwClockMutex m_csThread;
    std::condition_variable_any m_cvThread;

    std::atomic<bool> m_bConnected{false};
    std::atomic<bool> m_bVideoOutput{true};
    std::atomic<bool> m_bAudioOutput{true};
    // Its address goes to the caption's loading thread, which writes the
    // load's end into it.
    std::atomic<StandbyStatus> m_nStandbyStatus{StandbyStatus::Clear};
    std::atomic<PlayStatus> m_nPlayStatus{PlayStatus::Clear};
    ConvertFormat m_nUpConvert0403to1609 = ConvertFormat::SidePanel;
    ConvertFormat m_nUpConvert1609to1609 = ConvertFormat::Fit;
    ConvertFormat m_nDownConvert1609to0403 = ConvertFormat::LetterBox;
    ConvertFormat m_nDownConvert1609to1609 = ConvertFormat::Fit;
    // Last: what it uses exists before it runs.
    std::thread m_thread;
};

} // namespace ovrin::plumo
