#pragma once
// Background capture of board 0's live inputs: one capture thread per
// input (at most two) pulls frames from session 0's captures, converts
// them to 32-bit ARGB through the engine and writes them round a ring of N
// host frames; the caller's GetBuffer reads one frame per call, a set
// delay behind the newest.
//
// The lock guards slot states, indexes and read positions; a frame is
// copied into its slot outside it while the slot's state (0) keeps the
// reader off. The writer never waits for the reader: a slow reader sees
// drops (logged) rather than stalling capture. Capture states, delays and
// reset requests are atomic: the exports write them from the callers'
// threads. The destructor ends and joins the threads before the ring goes.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "outside/vboard/MvInterfaces.h"

class CEngineManager;
class CMioSession;
class CMioThread;

class CBgCap {
public:
    CBgCap();
    CBgCap(const CBgCap&) = delete;
    CBgCap& operator=(const CBgCap&) = delete;
    virtual ~CBgCap();

    // Before Initial only; each returns the value in force.
    int32_t SetBufferMax(int32_t nFrames);
    int32_t SetInputVideoMode(int32_t nMode);
    int32_t GetBufferMax() const { return m_nBufferMax; }
    int32_t GetInputVideoMode() const { return m_nInputVideoMode; }

    // Binds session 0, splits or pairs its captures by the input video
    // mode, allocates the rings and starts the capture threads (unless
    // bThreads is false: tests then capture with CaptureOne). 0, or
    // 0x80004005 without a capture on channel 0.
    HRESULT Initial(CMioSession* pSession, bool bThreads = true);

    // The export family's members; an input other than 0 or 1 gives -1.
    int32_t CaptureStart(int32_t nInput);
    int32_t CaptureStop(int32_t nInput);
    int32_t ResetDelay(int32_t nInput);
    int32_t GetDelay(int32_t nInput);
    // A delay above N - 2 is refused with -1.
    int32_t SetDelay(int32_t nInput, int32_t nFrames);
    // The frame a delay behind the newest, or null for an input without a
    // ring, and when capture stops or the object goes while it waits.
    uint8_t* GetBuffer(int32_t nInput);

    int32_t GetInputCount() const { return m_nInputCount; }
    bool IsInitialised() const { return m_bInitialised; }
    int32_t GetCaptureState(int32_t nInput) const;
    // One round of a capture thread's capturing: the next slot written.
    void CaptureOne(int32_t nInput);
    // The capture clock of input i for kind 1, 2 (fields) or 4 (frame).
    uint64_t GetCaptureClock(int32_t nInput, int32_t nKind);
    HRESULT _GetCaptureSurface(int32_t nInput, uint8_t* pFrame);
    bool IsThreadRunning(int32_t nInput) const { return m_threads[nInput].joinable(); }
    uint32_t GetFrameBytes() const { return m_nFrameBytes; }
    // Tests: ends a wait of GetBuffer as the destructor does.
    void EndWaitsForTest() { EndWaits(); }

private:
    struct CFrameFree {
        void operator()(uint8_t* p) const;
    };
    using CFrame = std::unique_ptr<uint8_t, CFrameFree>;

    void CaptureThread(int32_t nInput);
    void EndWaits();
    bool IsKeyInput(int32_t nInput) const { return m_nInputVideoMode == 1 && nInput == 0; }
    HRESULT GetProgressive(int32_t nInput, uint8_t* pFrame);
    HRESULT GetInterlaced(int32_t nInput, uint8_t* pFrame);
    HRESULT CopyOut(IMvSurface* pArgb, uint8_t* pFrame);

    int32_t m_nBufferMax = 10;
    bool m_bInitialised = false;
    int32_t m_nInputVideoMode = 0;
    int32_t m_nInputCount = 0;
    TMvSmartPtr<CEngineManager> m_pEngineManager;
    SMvResolutionInfo m_resolution {};
    CMioSession* m_pSession = nullptr;
    CMioThread* m_pMioThread = nullptr;
    int32_t m_nCaptureIndex[2] = {0, 1};
    uint32_t m_nFrameBytes = 0;

    // The capture threads' own.
    uint64_t m_nLastSample[2] = {0, 0};
    uint64_t m_nLastClock[2] = {0, 0};

    std::atomic<int32_t> m_nCaptureState[2] = {0, 0};
    std::atomic<int32_t> m_nDelay[2] = {2, 2};
    std::atomic<uint8_t> m_bResetRequest[2] = {1, 1};
    std::atomic<bool> m_bEnding {false};

    std::mutex m_lock;                         // guards what follows
    std::condition_variable m_cvFrame;         // a frame was completed, or the waits end
    std::condition_variable m_cvWake;          // a capture thread's idle wait ends
    std::vector<CFrame> m_frames[2];
    std::vector<int32_t> m_slotStates[2];      // 0 empty or being written, 1 written, 2 read
    int32_t m_nWriteIndex[2] = {0, 0};
    int32_t m_nLastWritten[2] = {0, 0};
    int32_t m_nReadPos[2] = {0, 0};
    uint8_t m_bHolding[2] = {0, 0};

    // Last, so that everything they use exists before they run.
    std::thread m_threads[2];
};
