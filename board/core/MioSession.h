#pragma once
// One output channel of a board: the on-air channel (0, "OA") or the
// next channel (1, "NEXT"). The board hands it its settings, planes and
// video mode; the session then builds its share of the engine (its own
// configuration manager and engine, the pools, the topology with the
// channel's captures and output compositor), the frame state, the actions
// and players, and the channel's clock and copy threads.
//
// Set-up and destruction run on the board's thread while none of the
// session's threads runs: the threads start last and stop before anything
// they use goes. The members are read without a lock by the session's
// threads and by the export paths; the objects that need exclusion (the
// frame state, the players, the pools) lock themselves. The two player
// creator threads store their player through atomic pointers.

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "board/actions/ActionControl.h"
#include "board/core/MioBase.h"
#include "platform/CriticalSection.h"
#include "platform/Event.h"
#include "outside/vboard/MvDeviceControl.h"
#include "outside/vboard/MvInterfaces.h"

class CBoardConfigManager;
class CEfMovie;
class CEngineManager;
class CKWFrameBuffer;
class CFullFadeControl;
class CFullSlide;
class CKwfbCs;
class CMioThread;
class CMioTpInputOutput;
class CMovie;
class CRollSp;
class CRollSp3;
class CSound;

class CMioSession {
public:
    CMioSession();
    CMioSession(const CMioSession&) = delete;
    CMioSession& operator=(const CMioSession&) = delete;
    virtual ~CMioSession();

    bool _SetBoardInfo(CMioBase* pBoard, int32_t nOutputType, const SMvResolutionInfo& resolution,
                       int32_t nIgnored = 0);
    HRESULT _GetIoDevice(CBoardConfigManager* pManager);
    bool _SetupFlexEngine(CMioBase* pBoard, int32_t nOutputType, const SMvResolutionInfo& resolution,
                          int32_t nIgnored = 0);

    // The channel's clock and copy threads. StartThreads asks the clock
    // for its event and starts both; StopThreads ends the copy thread
    // first (only the clock thread wakes it), then the clock thread, and
    // joins both.
    bool StartThreads();
    bool StopThreads();
    // One tick of the channel: false only while the ticks are suspended.
    bool CopyStep();
    // The clock thread's start and one of its rounds after the wait
    // (bEvent: the clock's event came, else the wait timed out); tests
    // call them on a session whose threads do not run.
    void ClockEventBegin();
    void ClockEventRound(bool bEvent);
    bool IsClockThreadRunning() const { return m_clockThread.joinable(); }
    bool IsCopyThreadRunning() const { return m_copyThread.joinable(); }

    // A still of the live input into the caller's frame buffer as BGRA with
    // the key in the alpha byte, each wait bounded by ten seconds. The
    // buffer is made (again, when it holds another size) at the session's
    // size once the input picture is complete.
    bool CaptureFrame(CKWFrameBuffer* pFrame);

    // Playback as the board's forwarders ask for it.
    void Play(uint32_t nFrame);
    void PlayBuffer(uint32_t nFrame, int32_t nHold);
    // Stop, stop and clear, pause and scrub, each ending buffered play.
    void Stop();
    void StopClear();
    void Pause();
    void Scrub(uint32_t nFrame);

    // The compose order's planes: slot p holds code p + 1 when on.
    void PlaneOn(int32_t nPlane);
    void PlaneOff(int32_t nPlane);
    bool PlaneStatus(int32_t nPlane);
    void SetLayers(const int32_t codes[4]);
    void GetLayers(int32_t codes[4]);
    void PlaneWritten(int32_t nPlane);

    CMioThread* GetMioThread() const { return m_pMioThread; }
    CMovie* GetMovie() const { return m_pMovie.load(); }
    // The movie player, waiting up to 3 s for its creator thread when it
    // is not made yet; null when it still is not.
    CMovie* WaitMovie();
    CEfMovie* GetEfMovie() const { return m_pEfMovie.load(); }
    // The effect movie, waiting up to 3000 ms for its creator thread.
    CEfMovie* WaitEfMovie();
    CSound* GetSound() const { return m_pSound; }

    // Identity.
    CMioBase* m_pBoard = nullptr;
    int32_t m_nBoardIndex = 0;
    int32_t m_nChannel = 0;
    int32_t m_nSetupStatus = -1;

    // Board settings copied at set-up.
    int32_t m_nInitMode = 0;
    uint8_t m_bPortLists = 0;
    std::vector<INPUT_PORT_ST> m_inputPorts;
    std::vector<OUTPUT_PORT_ST> m_outputPorts;
    int32_t m_b4K = 0;
    int32_t m_bArgb = 1;
    int32_t m_bSimul = 0;
    uint8_t m_bDviBufInp = 0;
    uint8_t m_b3DPBufMode = 0;
    uint8_t m_b3DPBufFrameMode = 0;
    int32_t m_n3DPBufSelect = 0;
    int32_t m_nPBuf2SurfaceKind = 0;
    uint8_t m_bCardKind = 0;
    int32_t m_nStreamingCount = 8;

    // Output connectors: bits 1 Out A, 2 Out B, 4 Out C, 8 Out D.
    uint32_t m_nFillOutput = 0;
    uint32_t m_nFillOutputType = 0;
    uint32_t m_nKeyOutput = 0;

    // Stream indices in the topology object.
    int32_t m_nCompositorIndex = 0;
    int32_t m_nCaptureIndex[2] = {0, 1};

    SMvResolutionInfo m_resolution {sizeof(SMvResolutionInfo), 1920, 1080, 10, 2, 5, 1};
    int32_t m_nScanClass = 0;
    uint32_t m_nSizeClass = 0;
    uint32_t m_nBitDepth = 10;

    // Engine objects.
    TMvSmartPtr<CBoardConfigManager> m_pConfigManager;
    TMvSmartPtr<IMvFlexEngine> m_pFlexEngine;
    TMvSmartPtr<CEngineManager> m_pEngineManager;
    TMvSmartPtr<IMvClock> m_pClock;
    TMvSmartPtr<IMvSystemConfiguration> m_pSystemConfiguration;
    TMvSmartPtr<IMvSurface> m_pSpareSurface;
    // Owned by the configuration manager, used only while it lives.
    CMioTpInputOutput* m_pInputOutput = nullptr;
    IMvIODeviceControl* m_pIoDevice = nullptr;
    int64_t m_nClockOffset = 0;

    CMioThread* m_pMioThread = nullptr;

    // Actions and players.
    CActionControl m_actionControl;
    CFullFadeControl* m_pFullFade = nullptr;
    CFullSlide* m_pFullSlide = nullptr;
    CRollSp* m_pRollSp = nullptr;
    CRollSp3* m_pRollSp3 = nullptr;
    std::atomic<CMovie*> m_pMovie {nullptr};
    std::atomic<CEfMovie*> m_pEfMovie {nullptr};
    CSound* m_pSound = nullptr;
    std::thread m_movieCreator;
    std::thread m_efMovieCreator;
    CKwEvent m_hMovieCreated {TRUE, FALSE};
    CKwEvent m_hEfMovieCreated {TRUE, FALSE};

    // Planes 0 to 3, the board's.
    CKwfbCs* m_pPlanes[4] = {nullptr, nullptr, nullptr, nullptr};

    // Threads and signalling.
    std::atomic<bool> m_bClockRun {false};
    std::atomic<bool> m_bCopyRun {false};
    CKwEvent m_hClockEvent;
    CKwEvent m_hClockEnd;
    CKwEvent m_hCopyEnd;
    CKwEvent m_hFrameEvent;
    CKwEvent m_hFrameVSync;
    CKwEvent m_hFieldEvent;
    CKwEvent m_hFieldVSync;
    CKwEvent m_hExtDviBufInp;
    CKwEvent m_hVSyncWatch;
    CCriticalSection m_cs[4];
    std::atomic<int32_t> m_nPrePlay {0};
    std::atomic<uint64_t> m_nFrameCounter {0};
    std::atomic<uint64_t> m_nFieldCounter {0};
    // The clock thread's own: the last unit signalled and the last time.
    uint64_t m_nClockLast = 0;
    uint64_t m_nClockPrev = 0;

    int64_t m_nTicksPerMs = 1;

    // The partner channel's session (session 0 records session 1).
    CMioSession* m_pPartner = nullptr;
    std::atomic<bool> m_bVSyncPlayModeField {false};
    // Ticks do nothing while set (the board builds background capture or
    // goes).
    std::atomic<bool> m_bSuspend {false};
    // Buffered play: the start frame is held for the hold count of ticks.
    std::atomic<bool> m_bBufferPlay {false};
    std::atomic<int32_t> m_nBufferHold {0};
    std::atomic<int32_t> m_nBufferCount {0};
    std::atomic<uint32_t> m_nBufferStart {0};
    // Held by the playback calls and by the tick's buffered-play step.
    CCriticalSection m_csPlay;
    // False: set-up starts no threads, and the test drives the ticks.
    bool m_bRunThreads = true;
    // False: both threads run at normal priority (benchmarks compare).
    bool m_bThreadPriorities = true;
    // Tests: sees each progress bit of a tick as it is reached, with the
    // position at that point.
    void SetTickHookForTest(std::function<void(uint32_t, uint32_t)> fnHook) { m_fnTickHook = std::move(fnHook); }

private:
    void ClockEventThread();
    void CopyThread();
    void EndBufferedPlay();

    std::function<void(uint32_t, uint32_t)> m_fnTickHook;

    // The frame state and the players of an earlier set-up go.
    void TearDownPlayers();
    bool SetupCaptures();
    bool SetupCompositor();

    // Last, so that everything they use exists before they run.
    std::thread m_clockThread;
    std::thread m_copyThread;
};
