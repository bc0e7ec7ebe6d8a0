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
#include <thread>
#include <vector>

#include "board/actions/ActionControl.h"
#include "board/core/MioBase.h"
#include "platform/CriticalSection.h"
#include "platform/Event.h"
#include "tools/vboard/MvDeviceControl.h"
#include "tools/vboard/MvInterfaces.h"

class CBoardConfigManager;
class CEfMovie;
class CEngineManager;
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

    // The channel's clock and copy threads.
    bool StartThreads();
    bool StopThreads();

    CMioThread* GetMioThread() const { return m_pMioThread; }
    CMovie* GetMovie() const { return m_pMovie.load(); }
    CEfMovie* GetEfMovie() const { return m_pEfMovie.load(); }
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

    int64_t m_nTicksPerMs = 1;

private:
    // The frame state and the players of an earlier set-up go.
    void TearDownPlayers();
    bool SetupCaptures();
    bool SetupCompositor();
};
