/*
 * Runs one output channel of a board, from set-up through the per-frame work to tear-down. The
 * order of set-up is _SetBoardInfo, which copies the board's settings, then _GetIoDevice, which
 * derives the key output from them, then _SetupFlexEngine, which builds topology, players and
 * threads. The clock thread turns clock events into frame and field events; the copy thread wakes
 * on these, and CopyStep moves actions, players and output on by one position. Playback calls
 * change state and position in CMioThread under m_csPlay, which CopyStep also takes while it
 * settles a buffered play.
 */
#include "board/core/MioSession.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "board/actions/FullFade.h"
#include "board/actions/RollSp.h"
#include "board/core/BoardConfigManager.h"
#include "board/core/EngineManager.h"
#include "board/core/FrameTiming.h"
#include "board/core/KwfbCs.h"
#include "board/core/MioThread.h"
#include "board/core/MioTpInputOutput.h"
#include "board/core/MvErrorText.h"
#include "board/core/ThreadLog.h"
#include "board/players/AudioDirect.h"
#include "board/players/EfMovie.h"
#include "board/players/Movie.h"
#include "board/players/Sound.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/ThreadPriority.h"
#include "raster/KWFrameBuffer.h"

namespace {

constexpr int32_t kPipelineDepth = 30;
// Limits the fill and key pairs taken from the port lists in SetupCompositor; pairs beyond it are
// left out without an error.
constexpr int32_t kMaxOutputs = 16;
// Bounds only the wait on the creator's event in TearDownPlayers. The join after it has no limit,
// so a slow creator can still hold up the tear-down for longer.
constexpr uint32_t kCreatorWait = 2000;
constexpr uint32_t kMovieReadyWait = 3000;
constexpr uint32_t kSettingKeyPresent = 18;
// A wait longer than this counts as a silent clock, and the clock thread then releases the waiters
// itself. It also bounds how long that thread takes to notice a stop.
constexpr DWORD kClockWait = 33;
// A clock more than 60 seconds back is a new reference.
constexpr uint64_t kClockBackLimit = 600000000;
// Applies to each of the two waits in CaptureFrame, so one capture can block for twice this value.
constexpr uint32_t kCaptureWait = 10000;

// Accepts exactly one of the four output bits; a combination such as 3 is refused.
bool IsOutputBit(int32_t n) { return n == 1 || n == 2 || n == 4 || n == 8; }

// A null connector, a failed query and a connector that reports itself unusable all give false, so
// callers need no null test of their own.
template <class T>
bool Usable(T* pConnector)
{
    bool bUsable = false;
    return pConnector && SUCCEEDED(pConnector->IsUsable(&bUsable)) && bUsable;
}

} // namespace

CMioSession::CMioSession() = default;

CMioSession::~CMioSession()
{
    WriteMioLog(u"[%d:%d]~CMioSession", m_nBoardIndex, m_nChannel);
    if (m_pMioThread) m_pMioThread->StopClear();
    if (m_pSound) m_pSound->ClearAll();
    // The pointer is atomic because a creator thread stores it. Null here may mean that the player
    // is still being made; TearDownPlayers joins the creator and deletes what it stored.
    if (CMovie* pMovie = m_pMovie.load()) {
        pMovie->Clear(0);
        pMovie->Clear(1);
    }
    if (CEfMovie* pEfMovie = m_pEfMovie.load()) {
        pEfMovie->Clear(1);
        pEfMovie->Clear(0);
    }
    // The copy thread calls into the players from CopyStep, so it has to end before
    // TearDownPlayers deletes them.
    StopThreads();
    TearDownPlayers();
    m_pEngineManager.Release();
    // The topology object was obtained from the channel's configuration manager, so this pointer
    // is cleared before that manager goes.
    m_pInputOutput = nullptr;
    m_pIoDevice = nullptr;
    if (m_pConfigManager) m_pConfigManager->_Release();
    m_pConfigManager.Release();
    m_pClock.Release();
    m_pFlexEngine.Release();
    m_pSpareSurface.Release();
    m_pSystemConfiguration.Release();
}

// A refused call leaves the set-up status at -1 and both fill outputs at 0, while the other copied
// settings keep their earlier values. The last parameter is unused.
bool CMioSession::_SetBoardInfo(CMioBase* pBoard, int32_t nOutputType, const SMvResolutionInfo& resolution, int32_t)
{
    if (!pBoard) {
        m_pBoard = nullptr;
        m_nSetupStatus = -1;
        m_nFillOutput = m_nFillOutputType = 0;
        return false;
    }
    // Unlike the null case above, this refusal leaves m_pBoard as it was.
    if (pBoard->m_cards.empty() || !IsOutputBit(nOutputType)) {
        m_nFillOutput = m_nFillOutputType = 0;
        m_nSetupStatus = -1;
        return false;
    }
    m_pBoard = pBoard;
    m_bDviBufInp = pBoard->m_bDviBufInp;
    m_b3DPBufMode = pBoard->m_b3DPBufMode;
    m_b3DPBufFrameMode = pBoard->m_b3DPBufFrameMode;
    m_n3DPBufSelect = pBoard->m_n3DPBufSelect;
    m_nPBuf2SurfaceKind = pBoard->m_nPBuf2SurfaceKind;
    m_nInitMode = pBoard->m_nInitMode;
    m_bPortLists = pBoard->m_bPortLists;
    m_inputPorts = pBoard->m_inputPorts;
    m_outputPorts = pBoard->m_outputPorts;
    m_b4K = pBoard->m_b4K;
    m_bArgb = pBoard->m_bArgb;
    m_bSimul = pBoard->m_bSimul;
    m_nFillOutput = m_nFillOutputType = static_cast<uint32_t>(nOutputType);
    m_nSetupStatus = 0;

    m_resolution = resolution;
    // The class decides which event CopyThread waits for: 0 and 1 wait for the frame event, 2 for
    // the field event. An unlisted scan mode leaves the earlier class in place.
    switch (resolution.eScanMode) {
    case 1: m_nScanClass = 0; break;
    case 2: m_nScanClass = 1; break;
    case 3: m_nScanClass = 2; break;
    default: break;
    }
    // Only the width decides the class, which the plane streams receive when they are initialised.
    // An unlisted width keeps the earlier class.
    switch (resolution.ulWidth) {
    case 1920: m_nSizeClass = 0; break;
    case 720: m_nSizeClass = 1; break;
    case 1280: m_nSizeClass = 2; break;
    case 3840: m_nSizeClass = 3; break;
    default: break;
    }
    m_nBitDepth = resolution.ulComponentBitCount;
    return true;
}

HRESULT CMioSession::_GetIoDevice(CBoardConfigManager* pManager)
{
    IMvIODeviceControl* pControl = nullptr;
    const HRESULT hr = pManager ? pManager->GetIoDeviceControl(&pControl) : MV_E_FAIL;
    if (FAILED(hr) || !pControl) {
        if (m_pBoard) m_pBoard->SetLastError(u"Unable to get the io device interface");
        // A call that succeeds but hands out no interface is turned into MV_E_FAIL, so a success
        // code from this method means that m_pIoDevice is set.
        return FAILED(hr) ? hr : MV_E_FAIL;
    }
    m_pIoDevice = pControl;
    // Fill outputs 1 and 2 have their key on 4 and 8; any other fill is its own key output. The
    // value rests on m_nFillOutput, so _SetBoardInfo must have run first.
    switch (m_nFillOutput) {
    case 1: m_nKeyOutput = 4; break;
    case 2: m_nKeyOutput = 8; break;
    default: m_nKeyOutput = m_nFillOutput; break;
    }
    // The outputs' delay ranges are read only for outputs the manager
    // reports available, and it never reports one.
    return MV_NOERROR;
}

// Can run again on a session that is already set up: the old threads and players are removed
// further down, just before the new ones are made. The second and last parameters are unused.
bool CMioSession::_SetupFlexEngine(CMioBase* pBoard, int32_t, const SMvResolutionInfo& resolution, int32_t)
{
    if (!pBoard || pBoard->m_cards.empty()) return false;
    // Only the first card record is used, which is why an empty list is refused above.
    const CMioCardRecord& card = pBoard->m_cards.front();

    SMvFlexEngineConfiguration config {};
    config.size = sizeof config;
    // The copy starts four bytes into the description and fills the whole configuration array, so
    // the two layouts must stay in step.
    std::memcpy(config.cardConfiguration, reinterpret_cast<const uint8_t*>(&card.description) + 4,
                sizeof config.cardConfiguration);
    config.sResolution = resolution;

    m_bCardKind = pBoard->m_bCardKind;
    m_nBoardIndex = pBoard->m_nBoardIndex;
    m_nStreamingCount = pBoard->m_nStreamingCount;
    m_pSystemConfiguration = pBoard->m_pSystemConfiguration.p();

    // A width of 1920 is still the smaller class; 3840 takes the UHD columns of the port records
    // and the other topology name.
    const bool bUhd = resolution.ulWidth > 1920;
    // Stays 1 without port lists, except on channel 1 in init mode 1. With lists it becomes 1 only
    // if one of this channel's records names a key. The extra fills without a key are collected
    // because their settings are written one by one below.
    int64_t nKeyPresent = 1;
    std::vector<uint32_t> fillOnly;
    if (m_bPortLists) {
        nKeyPresent = 0;
        for (const OUTPUT_PORT_ST& rec : m_outputPorts) {
            // Records marked primary belong to channel 0, the others to any other channel.
            if (rec.primary != (m_nChannel == 0)) continue;
            if ((bUhd ? rec.uhdKey : rec.key) != 0) nKeyPresent = 1;
            for (const auto& [nFill, nKey] : bUhd ? rec.uhdMore : rec.more)
                if (nKey == 0) fillOnly.push_back(static_cast<uint32_t>(nFill));
        }
    } else if (m_nInitMode == 1 && m_nChannel == 1) {
        nKeyPresent = 0;
    }

    // A counter of 10,000,000 ticks a second gives 10,000 ticks per millisecond. A frequency below
    // 1000 would come out as 0, so the value is raised to at least 1.
    const auto finish = [this] {
        m_nTicksPerMs = KwClock().QueryPerformanceFrequency() / 1000;
        if (m_nTicksPerMs < 1) m_nTicksPerMs = 1;
    };

    CBoardConfigManager* pBoardManager = card.pManager.p();
    if (!pBoardManager
        || FAILED(pBoardManager->CreateChannelManager(m_pSystemConfiguration, config, resolution, &m_pConfigManager))
        || !m_pConfigManager) {
        finish();
        return false;
    }
    m_pConfigManager->GetMioTpInputOutput(&m_pInputOutput);

    m_pFlexEngine.Release();
    HRESULT hr = m_pConfigManager->GetFlexEngine(&m_pFlexEngine);
    if (FAILED(hr) || !m_pFlexEngine) {
        CString strError;
        strError.Format(u"CMioSession::_SetupFlexEngine: Unable to create Flex Engine : HRESULT=%08lX",
                        static_cast<uint32_t>(FAILED(hr) ? hr : MV_E_FAIL));
        pBoard->SetLastError(strError);
        finish();
        return false;
    }

    HRESULT hrManager = MV_NOERROR;
    m_pEngineManager = new CEngineManager(&hrManager, m_pSystemConfiguration, m_pFlexEngine, m_nStreamingCount,
                                          kPipelineDepth, resolution, m_nBoardIndex, m_nChannel);
    m_pClock.Release();
    m_pFlexEngine->GetClock(&m_pClock);

    if (m_pInputOutput) {
        m_pInputOutput->GetClockOffset(&m_nClockOffset);
        hr = m_pInputOutput->CreateTopology(m_nChannel, bUhd ? "TopologyU" : "Topology");
        if (SUCCEEDED(hr)) {
            // Only channel 0 sets up captures, and their result is not looked at: a missing input
            // does not end the set-up, whereas a compositor that cannot be made does.
            if (m_nChannel == 0) SetupCaptures();
            if (!SetupCompositor()) return false;
        }
    }

    // The settings concern the channel's own output streams, which only
    // its own topology object reaches; the board's face answers for a
    // topology without streams.
    IMvIODeviceControl* pDevice = m_pInputOutput ? static_cast<IMvIODeviceControl*>(m_pInputOutput) : m_pIoDevice;
    if (pDevice) {
        // The key flag goes to the key output, while the two zero settings go to the fill output
        // and to each extra fill without a key.
        pDevice->AccessOutputSetting(3, kSettingKeyPresent, &nKeyPresent, sizeof nKeyPresent, m_nKeyOutput);
        int64_t nZero = 0;
        pDevice->AccessOutputSetting(3, 3, &nZero, sizeof nZero, m_nFillOutput);
        pDevice->AccessOutputSetting(3, 4, &nZero, sizeof nZero, m_nFillOutput);
        for (const uint32_t nFill : fillOnly) {
            pDevice->AccessOutputSetting(3, 3, &nZero, sizeof nZero, nFill);
            pDevice->AccessOutputSetting(3, 4, &nZero, sizeof nZero, nFill);
        }
    }

    // The threads of an earlier set-up use what the tear-down deletes.
    StopThreads();
    TearDownPlayers();
    // The thread object comes first because the streams belong to it, and because the sound
    // player, both movie players and the action control are handed its pointer.
    m_pMioThread = new CMioThread();
    m_pMioThread->_SetupThread(this, m_pEngineManager);
    for (int i = 0; i < 4; ++i) {
        CStream& stream = m_pMioThread->PlaneStream(i);
        stream.Initialize(m_pEngineManager, m_nSizeClass, m_nBitDepth);
        stream.BindPlane(m_pPlanes[i]);
    }
    m_pSound = new CSound(m_pMioThread);
    // An event still set from an earlier set-up would end WaitEfMovie or WaitMovie before the new
    // player exists, so both are reset before the creators start.
    m_hEfMovieCreated.ResetEvent();
    m_hMovieCreated.ResetEvent();
    char szName[16];
    // The buffer holds 15 characters and the terminator; a longer name is cut by snprintf rather
    // than written past the end.
    std::snprintf(szName, sizeof szName, "MioEfMovie%d:%d", m_nBoardIndex, m_nChannel);
    // The player is built on its own thread so that the set-up need not wait for it. The pointer
    // is stored before the event is set, so whoever is woken by the event finds the player.
    m_efMovieCreator = KwStartThread(szName, THREAD_PRIORITY_NORMAL, [this] {
        m_pEfMovie.store(new CEfMovie(m_pMioThread));
        m_hEfMovieCreated.SetEvent();
    });
    std::snprintf(szName, sizeof szName, "MioMovie%d:%d", m_nBoardIndex, m_nChannel);
    m_movieCreator = KwStartThread(szName, THREAD_PRIORITY_NORMAL, [this] {
        m_pMovie.store(new CMovie(m_pMioThread));
        m_hMovieCreated.SetEvent();
    });
    m_pFullSlide = new CFullSlide(this);
    m_pFullFade = new CFullFadeControl(this);
    m_pRollSp = new CRollSp();
    m_pRollSp3 = new CRollSp3();
    m_actionControl.SetThread(m_pMioThread);
    m_pRollSp->SetThread(m_pMioThread);
    m_pRollSp3->SetThread(m_pMioThread);
    m_pMioThread->SetBackgroundBlack(false);

    // No thread is running at this point, but the call still clears the run flags and cancels the
    // clock's event request before StartThreads makes a new one. With m_bRunThreads off, the
    // channel stays set up without threads.
    StopThreads();
    if (m_bRunThreads) StartThreads();
    finish();
    return true;
}

// Without port lists the inputs are bits 1 and 2: both present make one capture with key, the
// first alone a capture without. With lists, the first two matching records are used.
bool CMioSession::SetupCaptures()
{
    CMioTpInputOutput& io = *m_pInputOutput;
    const bool bUhd = m_resolution.ulWidth > 1920;
    if (!m_bPortLists) {
        IMvSdiVideoInputConnector* inputs[2] = {nullptr, nullptr};
        if (FAILED(io.GetSdiInputConnectorByBit(1, &inputs[0]))) return false;
        if (SUCCEEDED(io.GetSdiInputConnectorByBit(2, &inputs[1])) && inputs[1])
            return SUCCEEDED(io.CreateCapture(m_nCaptureIndex[0], m_resolution, inputs[0], inputs[1],
                                              keMvSurfaceFormatYUAYVA4224));
        return SUCCEEDED(io.CreateCapture(m_nCaptureIndex[0], m_resolution, inputs[0], nullptr, keMvSurfaceFormatYUYV422));
    }

    IMvSdiVideoInputConnector* found[2] = {nullptr, nullptr};
    bool bKey[2] = {false, false};
    int nFound = 0;
    for (const INPUT_PORT_ST& rec : m_inputPorts) {
        // Matching records after the second are not considered, so the order of the list decides
        // which inputs are captured.
        if (nFound == 2) break;
        if (rec.connector == 0 || rec.uhd != bUhd || rec.disabled) continue;
        IMvSdiVideoInputConnector* p = nullptr;
        // A connector the card cannot supply is skipped and a later record may take its place. One
        // that is found but not usable ends the set-up of the captures below.
        if (FAILED(io.GetSdiInputConnectorByBit(static_cast<uint32_t>(rec.connector), &p)) || !p) continue;
        found[nFound] = p;
        bKey[nFound] = rec.keyInput;
        ++nFound;
    }
    for (int i = 0; i < nFound; ++i)
        if (!Usable(found[i])) return false;
    if (nFound == 2) {
        // Two inputs form one fill and key capture only if exactly one of them is marked as key.
        // If that capture cannot be made, the code goes on to two separate ones.
        if (bKey[0] != bKey[1]
            && SUCCEEDED(io.CreateCapture(m_nCaptureIndex[0], m_resolution, found[0], found[1],
                                          keMvSurfaceFormatYUAYVA4224)))
            return true;
        // Both captures are attempted before either result is tested, so a failure of the first
        // does not keep the second from being made.
        const HRESULT hr0 = io.CreateCapture(m_nCaptureIndex[0], m_resolution, found[0], nullptr, keMvSurfaceFormatYUYV422);
        const HRESULT hr1 = io.CreateCapture(m_nCaptureIndex[1], m_resolution, found[1], nullptr, keMvSurfaceFormatYUYV422);
        return SUCCEEDED(hr0) && SUCCEEDED(hr1);
    }
    if (nFound == 1)
        return SUCCEEDED(io.CreateCapture(m_nCaptureIndex[0], m_resolution, found[0], nullptr, keMvSurfaceFormatYUYV422));
    return false;
}

// Fills and keys are kept at the same length, with null for a missing key, because the compositor
// pairs them by index.
bool CMioSession::SetupCompositor()
{
    CMioTpInputOutput& io = *m_pInputOutput;
    const bool bUhd = m_resolution.ulWidth > 1920;
    std::vector<IMvSdiVideoOutputConnector*> fills;
    std::vector<IMvSdiVideoOutputConnector*> keys;
    uint32_t eFormat = keMvSurfaceFormatYUAYVA4224;

    if (m_bPortLists) {
        bool bRecordKey = false;
        const auto lookUp = [&](int32_t nBit) {
            IMvSdiVideoOutputConnector* p = nullptr;
            // Bit 0 stands for no connector, and the result then stays null.
            if (nBit != 0) io.GetSdiOutputConnectorByBit(static_cast<uint32_t>(nBit), &p);
            return p;
        };
        // A pair whose fill the card lacks is left out.
        const auto add = [&](int32_t nFillBit, int32_t nKeyBit) {
            IMvSdiVideoOutputConnector* pFill = lookUp(nFillBit);
            if (!pFill || fills.size() >= kMaxOutputs) return;
            fills.push_back(pFill);
            keys.push_back(nKeyBit != 0 ? lookUp(nKeyBit) : nullptr);
        };
        for (const OUTPUT_PORT_ST& rec : m_outputPorts) {
            if (rec.primary != (m_nChannel == 0)) continue;
            const int32_t nKeyBit = bUhd ? rec.uhdKey : rec.key;
            if (nKeyBit != 0) bRecordKey = true;
            add(bUhd ? rec.uhdFill : rec.fill, nKeyBit);
            // The extra pairs follow the record's main key: if that is 0, a pair such as (2, 8) is
            // added as fill 2 without key.
            for (const auto& [nFill, nKey] : bUhd ? rec.uhdMore : rec.more) add(nFill, nKeyBit != 0 ? nKey : 0);
        }
        for (size_t i = 0; i < fills.size(); ++i)
            if ((fills[i] && !Usable(fills[i])) || (keys[i] && !Usable(keys[i]))) return false;
        // One record with a key is enough for the keyed format; outputs without a key then carry
        // null in the key list.
        eFormat = bRecordKey ? keMvSurfaceFormatYUAYVA4224 : keMvSurfaceFormatYUYV422;
        io.CreateCompositor(m_nCompositorIndex, m_resolution, fills.data(), bRecordKey ? keys.data() : nullptr,
                            static_cast<int32_t>(fills.size()), eFormat);
        return true;
    }

    // In init mode 1, channel 1 sends fill only, so it looks up no peer connector and takes the
    // format without key.
    const bool bNoKey = m_nInitMode == 1 && m_nChannel == 1;
    IMvSdiVideoOutputConnector* pFill = nullptr;
    IMvSdiVideoOutputConnector* pKey = nullptr;
    io.GetSdiOutputConnectorByBit(m_nFillOutput, &pFill);
    if (!bNoKey) io.GetSdiOutputConnectorPeerByBit(m_nFillOutput, &pKey);
    fills.push_back(pFill);
    keys.push_back(pKey);
    // In init mode 1, on a card without SDI inputs, channel 0 also sends its fill to output bit 8,
    // with no key.
    if (m_nInitMode == 1 && m_nChannel == 0 && io.GetSdiInputCount() == 0) {
        IMvSdiVideoOutputConnector* pD = nullptr;
        io.GetSdiOutputConnectorByBit(8, &pD);
        fills.push_back(pD);
        keys.push_back(nullptr);
    }
    // The lookup above may have left pFill null; Usable refuses that too, before the compositor is
    // made.
    if (!Usable(pFill)) return false;
    eFormat = bNoKey ? keMvSurfaceFormatYUYV422 : keMvSurfaceFormatYUAYVA4224;
    io.CreateCompositor(m_nCompositorIndex, m_resolution, fills.data(), keys.data(), static_cast<int32_t>(fills.size()),
                        eFormat);
    return true;
}

// Returns at once if the player exists. Otherwise it waits up to kMovieReadyWait, and only if a
// creator was started. The result can still be null after the wait, so callers must test it.
CEfMovie* CMioSession::WaitEfMovie()
{
    if (CEfMovie* pEfMovie = m_pEfMovie.load()) return pEfMovie;
    if (m_efMovieCreator.joinable()) m_hEfMovieCreated.Wait(kMovieReadyWait);
    return m_pEfMovie.load();
}

CMovie* CMioSession::WaitMovie()
{
    if (CMovie* pMovie = m_pMovie.load()) return pMovie;
    if (m_movieCreator.joinable()) m_hMovieCreated.Wait(kMovieReadyWait);
    return m_pMovie.load();
}

// The clock and copy threads must have ended before this call, since CopyStep uses the objects
// deleted here. Objects that do not exist are passed over, so it also works on a session that was
// never set up.
void CMioSession::TearDownPlayers()
{
    if (m_pMioThread) m_pMioThread->Stop();
    Sleep(100);
    // The creators are joined before anything is deleted: they use m_pMioThread and could
    // otherwise store a new player after the pointer had been emptied.
    if (m_efMovieCreator.joinable()) {
        m_hEfMovieCreated.Wait(kCreatorWait);
        m_efMovieCreator.join();
    }
    if (m_movieCreator.joinable()) {
        m_hMovieCreated.Wait(kCreatorWait);
        m_movieCreator.join();
    }
    delete m_pRollSp3;
    m_pRollSp3 = nullptr;
    delete m_pRollSp;
    m_pRollSp = nullptr;
    delete m_pFullFade;
    m_pFullFade = nullptr;
    delete m_pFullSlide;
    m_pFullSlide = nullptr;
    // The exchange empties the shared pointer before the delete begins, so a later load gets null
    // and not a dying object.
    delete m_pMovie.exchange(nullptr);
    delete m_pEfMovie.exchange(nullptr);
    delete m_pSound;
    m_pSound = nullptr;
    if (m_pMioThread) {
        Sleep(100);
        // The action control outlives the thread object, so it is detached first; it gets the next
        // thread in _SetupFlexEngine.
        m_actionControl.SetThread(nullptr);
        delete m_pMioThread;
        m_pMioThread = nullptr;
    }
}

// ---- Clock and copy threads ------------------------------------------------

bool CMioSession::StartThreads()
{
    if (m_pClock) m_pClock->RequestEventAtEachUnit(&m_hClockEvent);
    // The flags are raised before the threads exist, so that a stop right
    // after the start always finds them and ends them.
    m_bClockRun = true;
    m_bCopyRun = true;
    // An end event left set by an earlier run would let StopThreads pass its wait before the new
    // thread had finished.
    m_hClockEnd.ResetEvent();
    m_hCopyEnd.ResetEvent();
    char szName[16];
    std::snprintf(szName, sizeof szName, "MioClock%d:%d", m_nBoardIndex, m_nChannel);
    m_clockThread = KwStartThread(szName, m_bThreadPriorities ? THREAD_PRIORITY_TIME_CRITICAL : THREAD_PRIORITY_NORMAL,
                                  [this] { ClockEventThread(); });
    std::snprintf(szName, sizeof szName, "MioCopy%d:%d", m_nBoardIndex, m_nChannel);
    // The copy thread waits for each frame's tick and works a moment: it
    // runs ahead of the renderers of its priority, which compute for most
    // of a period and would otherwise hold the tick until their pass ends.
    m_copyThread = KwStartWokenThread(szName, m_bThreadPriorities ? THREAD_PRIORITY_HIGHEST : THREAD_PRIORITY_NORMAL,
                                      [this] { CopyThread(); });
    return true;
}

// Does nothing harmful when no thread runs: the joins are skipped, the flags are cleared and the
// clock request is cancelled.
bool CMioSession::StopThreads()
{
    // The copy thread first: it waits without a time-out for the events
    // that only the clock thread sets. Each end is awaited on its event,
    // a wait on the platform clock, before the join: the thread may still
    // wait on that clock (the copy thread for the next frame).
    if (m_copyThread.joinable()) {
        // The copy thread may be waiting for a frame or field. The clock thread, still running,
        // wakes it with the next unit or, if the clock is silent, after kClockWait, and it then
        // finds the flag down.
        m_bCopyRun = false;
        m_hCopyEnd.Wait(INFINITE);
        m_copyThread.join();
    }
    if (m_clockThread.joinable()) {
        m_bClockRun = false;
        m_hClockEnd.Wait(INFINITE);
        m_clockThread.join();
    }
    m_bCopyRun = false;
    m_bClockRun = false;
    // Comes after the clock thread has ended, because a silent round in that thread asks for the
    // event again.
    if (m_pClock) m_pClock->CancelEventAtEachUnit(&m_hClockEvent);
    return true;
}

// Starting from the current unit keeps the first event from announcing a unit that has already
// begun. With the previous time at 0, the first round cannot look like a clock that went back.
void CMioSession::ClockEventBegin()
{
    m_nFrameCounter = 0;
    m_nFieldCounter = 0;
    uint64_t nNow = 0;
    if (m_pClock) m_pClock->GetTime(&nNow);
    m_nClockLast = TimeToFrameCount(nNow, m_resolution);
    m_nClockPrev = 0;
    if (m_pMioThread) m_pMioThread->SetLogCounter(8, 0);
}

// Runs at time-critical priority: no allocation and no lock of its own
// on the way of a unit (the clock's time query is the clock's business).
void CMioSession::ClockEventRound(bool bEvent)
{
    if (!bEvent) {
        // A silent clock: the waiters are released anyway, with counters
        // that say the time is unknown.
        if (m_pClock) {
            // The time read here becomes the reference for the next round, and the event is asked
            // for again in case the clock has dropped the request.
            m_pClock->GetTime(&m_nClockPrev);
            if (m_pClock->RequestEventAtEachUnit(&m_hClockEvent) != MV_NOERROR)
                OutputDebugStringA("Mio ClockEvent Error\n");
        }
        m_nFrameCounter = 0;
        m_hFrameEvent.SetEvent();
        m_hFrameVSync.SetEvent();
        m_nFieldCounter = 0;
        m_hFieldEvent.SetEvent();
        m_hFieldVSync.SetEvent();
        return;
    }
    uint64_t nNow = 0;
    if (m_pClock) m_pClock->GetTime(&nNow);
    if (nNow < m_nClockPrev) {
        // While the clock is behind the reference, rounds announce nothing. A step back of
        // 50,000,000 (5 seconds) is waited out until the clock has caught up; one of 700,000,000
        // (70 seconds) exceeds the limit, so the current time becomes the reference and the next
        // round works again.
        const uint64_t nBack = m_nClockPrev - nNow;
        WriteMioLog(u"[%d:%d]ClockEvent Down Now(%I64u)<B(%I64u)=%I64u>8.3ms", 0, m_nChannel, nNow, m_nClockPrev,
                    nBack);
        if (nBack > kClockBackLimit) m_nClockPrev = nNow;
        return;
    }
    // The count has two units to a frame. Unit 101 is odd and sets only the field events; unit 102
    // sets the frame events with frame 51 and the field events with 102.
    const uint64_t u = TimeToFrameCount(nNow, m_resolution);
    // A second event within the same unit sets nothing, so waiters are not woken twice for it.
    if (u != m_nClockLast) {
        if (u & 1) {
            m_nFieldCounter = u;
            m_hFieldEvent.SetEvent();
            m_hFieldVSync.SetEvent();
        } else {
            m_nFrameCounter = u / 2;
            m_hFrameEvent.SetEvent();
            m_hFrameVSync.SetEvent();
            m_nFieldCounter = u;
            m_hFieldEvent.SetEvent();
            m_hFieldVSync.SetEvent();
        }
    }
    m_nClockLast = u;
    m_nClockPrev = nNow;
}

void CMioSession::ClockEventThread()
{
    ClockEventBegin();
    uint32_t nLoops = 0;
    while (m_bClockRun) {
        if (m_pMioThread) m_pMioThread->SetLogCounter(8, ++nLoops);
        // The time-out lets the loop come back to its flag even if the clock never signals.
        const bool bEvent = m_hClockEvent.Wait(kClockWait) == WAIT_OBJECT_0;
        try {
            ClockEventRound(bEvent);
        } catch (const std::exception&) {
            // Only the log line of a clock going back allocates.
            OutputDebugStringA("Mio ClockEvent round failed\n");
        }
    }
    m_bClockRun = false;
    WriteMioLog(u"(Ext VsyncThread)");
    // Last: the stop joins once it sees the event.
    m_hClockEnd.SetEvent();
}

// Does one CopyStep for each event of the scan class. An exception is logged and the loop goes on
// with the next event.
void CMioSession::CopyThread()
{
    uint32_t nLoops = 0;
    if (m_pMioThread) m_pMioThread->SetLogCounter(9, 0);
    while (m_bCopyRun) {
        if (m_pMioThread) m_pMioThread->SetLogCounter(9, ++nLoops);
        if (m_nScanClass == 0 || m_nScanClass == 1) m_hFrameEvent.Wait(INFINITE);
        else if (m_nScanClass == 2) m_hFieldEvent.Wait(INFINITE);
        // A stop lowers the flag while this thread waits, so it is read again here; otherwise one
        // more frame would be stepped and sent out.
        if (!m_bCopyRun) break;
        // One bad frame must not end the channel's output.
        try {
            CopyStep();
        } catch (const std::exception& e) {
            WriteMioLog(u"[%d:%d]CopyStep failed: %hs", m_nBoardIndex, m_nChannel, e.what());
        }
    }
    m_bCopyRun = false;
    OutputDebugStringA("(Ext CopyThread)\n");
    m_hCopyEnd.SetEvent();
}

// One tick of the channel: settle a buffered play, decide whether the tick is full or idle, step
// the sources, send the frame and move the position on. False means only that the session is
// suspended.
bool CMioSession::CopyStep()
{
    if (m_bSuspend.load(std::memory_order_relaxed)) return false;
    CMioThread* t = m_pMioThread;
    if (!t) return true;
    uint32_t nBits = 0;
    // The bits add up in log counter 7, so the counter shows how far a tick came: 0x7 means that
    // bits 1, 2 and 4 were reached. The hook gets each bit on its own, with the position at that
    // moment.
    const auto reach = [&](uint32_t nBit) {
        nBits |= nBit;
        t->SetLogCounter(7, nBits);
        if (m_fnTickHook) m_fnTickHook(nBit, t->GetPosition());
    };
    t->SetLogCounter(7, 0);

    bool bHold = false;
    {
        // A stop between reading the buffered play and setting the state
        // would otherwise be overwritten by this tick.
        std::lock_guard playLock(m_csPlay);
        if (m_bBufferPlay.load()) {
            // With a hold of 3, three ticks set state 3 and raise the count to 3; the fourth
            // lowers the flag and sets state 2. Held ticks are full ones, so sources and output
            // run at the start frame without moving on.
            if (m_nBufferCount.load() < m_nBufferHold.load()) {
                m_nBufferCount.fetch_add(1);
                t->SetState(3);
                bHold = true;
            } else {
                m_bBufferPlay = false;
                t->SetState(2);
            }
        }
        reach(0x1);
    }

    const int32_t nState = t->GetState();
    bool bFull = false;
    if (nState == 2) {
        bFull = true;
    } else if (nState == 3 && t->IsScrubArmed()) {
        // Counted from 0, a scrub gets three full ticks: the first two set the target position,
        // and the third disarms the scrub and still steps and outputs it.
        const int32_t nRepeat = t->GetScrubRepeat();
        if (nRepeat > 1) {
            t->SetScrubArmed(false);
            t->SetScrubRepeat(0);
        } else {
            t->SetPosition(t->GetScrubTarget());
            t->SetScrubRepeat(nRepeat + 1);
        }
        bFull = true;
    } else {
        bFull = bHold;
    }
    reach(0x2);

    // The position is read once, so actions, players and output all work on the same frame even if
    // another thread moves it during the tick.
    const uint32_t nPosition = t->GetPosition();
    if (bFull) {
        reach(0x4);
        // Actions and effects are stepped ahead of the output, so the frame sent below already
        // shows their result for this position.
        if (m_actionControl.GetActionCount() > 0) m_actionControl.StepAll(nPosition);
        reach(0x8);
        if (m_pRollSp) m_pRollSp->Step(nPosition);
        if (m_pRollSp3) m_pRollSp3->Step(nPosition);
        reach(0x10);
        if (m_pFullFade && m_pFullFade->SyncEnables()) m_pFullFade->Step(nPosition);
        reach(0x20);
        if (m_pSound) m_pSound->Step(nPosition);
        if (CMovie* pMovie = m_pMovie.load()) pMovie->Step(nPosition);
        reach(0x40);
        if (CEfMovie* pEfMovie = m_pEfMovie.load()) pEfMovie->Step(nPosition);
        reach(0x80);
        const bool bOut = t->OutputFrame(nPosition);
        reach(0x100);
        if (bOut) reach(0x200);
        // The state is read again so that a held or scrubbed tick, or one during which playback
        // was stopped, does not move the position on.
        if (t->GetState() == 2) {
            reach(0x400);
            const uint32_t nNext = nPosition + 1;
            // The end position itself is not played: with an end of 100, frame 99 is followed by
            // 0, so playback loops.
            t->SetPosition(nNext >= t->GetEndPosition() ? 0 : nNext);
            reach(0x800);
        }
    } else {
        // An idle tick steps no sources but still sends the frame while caller-fed audio is on.
        const CAudioDirect* pDirect = t->GetAudioDirect();
        if (pDirect && pDirect->IsOutputOn()) {
            t->OutputFrame(nPosition);
        } else {
            reach(0x1000);
            // With the stop-mode control on, a stopped channel sends nothing on idle ticks, and
            // only state 3 still outputs its frame.
            if (!t->GetTchStopModeControl() || t->GetState() == 3) {
                t->OutputFrame(nPosition);
                reach(0x2000);
            } else {
                reach(0x4000);
            }
        }
    }
    reach(0x100000);
    return true;
}

// ---- Frame capture -----------------------------------------------------------

bool CMioSession::CaptureFrame(CKWFrameBuffer* pFrame)
{
    // Needs a session that is set up; a null frame is refused as well.
    if (!pFrame || !m_pMioThread || !m_pEngineManager || !m_pFlexEngine) return false;
    CEngineManager& pools = *m_pEngineManager;
    TMvSmartPtr<IMvSurface> pTarget, pArgb;
    // Each failure after the first surface has been taken leaves through here, so that its
    // completions are signalled on both surface pointers.
    const auto giveBack = [&] {
        pools.SignalAllCompletions(pTarget);
        pools.SignalAllCompletions(pArgb);
        return false;
    };
    if (FAILED(pools.GetSurfaceFromPool4224PCap(&pTarget))) return false;
    pTarget->SetTimeStampInfo(0);
    if (!m_pMioThread->CaptureFrame(pTarget)) return giveBack();
    // The render into the surface must be finished before the engine copies from it.
    if (FAILED(pTarget->WaitForWriteCompletion(kCaptureWait))) {
        WriteMioLog(u"[%d:%d]CMioSession::CaptureFrame: Write finishes!", m_nBoardIndex, m_nChannel);
        return giveBack();
    }
    // The copy below writes the session's frame size: a buffer of another
    // size is made again rather than overrun.
    const LONG nWidth = static_cast<LONG>(m_resolution.ulWidth), nHeight = static_cast<LONG>(m_resolution.ulHeight);
    if (pFrame->GetBufferByte() && (pFrame->GetWidth() != m_resolution.ulWidth || pFrame->GetHeight() != m_resolution.ulHeight))
        pFrame->DeleteFrameBuffer();
    pFrame->CreateFrameBuffer(nWidth, nHeight, 0);
    if (FAILED(pools.GetSurfaceFromPoolARGBPCap(&pArgb))) return giveBack();
    pTarget->SetTimeStampInfo(0);
    pArgb->SetTimeStampInfo(0);
    // The engine converts the captured surface to ARGB, four bytes a pixel, which is the layout
    // copied into the caller's buffer below.
    HRESULT hr = m_pFlexEngine->CopySurface(pTarget, pArgb);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]CMioSession::CaptureFrame:CopySurfaceError[%s]", m_nBoardIndex, m_nChannel,
                    MvErrorText(hr).c_str());
        return giveBack();
    }
    if (FAILED(hr = pArgb->WaitForWriteCompletion(kCaptureWait))) {
        WriteMioLog(u"[%d:%d]CMioSession::CaptureFrame:CopySurface 4224toArgb Error[%s]", m_nBoardIndex, m_nChannel,
                    MvErrorText(hr).c_str());
        return giveBack();
    }
    SMvLockSurfaceDescription lock {};
    lock.size = sizeof lock;
    uint8_t* pPixels = pFrame->GetBufferByte();
    // The null test on pPixels also catches a frame buffer that could not be made above.
    if (!pPixels || FAILED(pArgb->Lock(&lock)) || !lock.pBuffer) return giveBack();
    // The smaller of the two sizes keeps the copy inside both buffers: a 1920 by 1080 frame takes
    // at most 8,294,400 bytes. It is one block, so the rows line up only when the pitch equals the
    // width times four.
    const size_t nBytes = std::min(size_t(lock.ulRowPitchInBytes) * lock.ulRowCount,
                                   size_t(pFrame->GetWidth()) * pFrame->GetHeight() * 4);
    std::memcpy(pPixels, lock.pBuffer, nBytes);
    pArgb->Unlock();
    pArgb->SignalReadCompletion();
    return true;
}

// ---- Playback and the compose order ----------------------------------------

void CMioSession::EndBufferedPlay()
{
    // The callers hold m_csPlay, so a tick cannot see the flag and the counts half reset.
    m_bBufferPlay = false;
    m_nBufferHold = 0;
    m_nBufferCount = 0;
}

void CMioSession::Play(uint32_t nFrame)
{
    std::lock_guard playLock(m_csPlay);
    EndBufferedPlay();
    // The start frame is noted even when there is no thread to play it.
    m_nBufferStart = nFrame;
    if (!m_pMioThread) return;
    // The position is set before the state, so a tick that finds the channel playing starts from
    // the new frame.
    m_pMioThread->SetPosition(nFrame);
    m_pMioThread->SetState(2);
}

void CMioSession::PlayBuffer(uint32_t nFrame, int32_t nHold)
{
    std::lock_guard playLock(m_csPlay);
    // The flag goes last: a tick that sees it sees the count it holds for.
    m_bBufferPlay = false;
    m_nBufferHold = nHold;
    m_nBufferCount = 0;
    m_nBufferStart = nFrame;
    if (m_pMioThread) {
        m_pMioThread->SetPosition(nFrame);
        m_pMioThread->SetState(2);
    }
    // A hold of 0 makes this an ordinary play from nFrame.
    m_bBufferPlay = nHold != 0;
}

// Stopping, pausing or scrubbing also ends a buffered play: otherwise its
// hold count would put the channel back into play at the next tick.
void CMioSession::Stop()
{
    std::lock_guard playLock(m_csPlay);
    EndBufferedPlay();
    if (m_pMioThread) m_pMioThread->Stop();
}

void CMioSession::StopClear()
{
    std::lock_guard playLock(m_csPlay);
    EndBufferedPlay();
    if (m_pMioThread) m_pMioThread->StopClear();
}

void CMioSession::Pause()
{
    std::lock_guard playLock(m_csPlay);
    EndBufferedPlay();
    if (m_pMioThread) m_pMioThread->Pause();
}

void CMioSession::Scrub(uint32_t nFrame)
{
    std::lock_guard playLock(m_csPlay);
    EndBufferedPlay();
    if (m_pMioThread) m_pMioThread->Scrub(nFrame);
}

// Each plane has one slot in the order: its code is the plane number plus 1, and 0 means off.
// Switching on plane 2 writes 3 into slot 2. The other slots are read first and written back
// unchanged.
void CMioSession::PlaneOn(int32_t nPlane)
{
    if (!m_pMioThread || nPlane < 0 || nPlane > 3) return;
    int32_t codes[4];
    m_pMioThread->GetComposeLayer().Get(codes);
    codes[nPlane] = nPlane + 1;
    m_pMioThread->GetComposeLayer().Set(codes);
    // Without this mark, a frame already on show might not be composed again with the new order.
    m_pMioThread->SetChanged();
}

void CMioSession::PlaneOff(int32_t nPlane)
{
    if (!m_pMioThread || nPlane < 0 || nPlane > 3) return;
    int32_t codes[4];
    m_pMioThread->GetComposeLayer().Get(codes);
    codes[nPlane] = 0;
    m_pMioThread->GetComposeLayer().Set(codes);
    m_pMioThread->SetChanged();
}

// Any code other than 0 in the plane's slot counts as on. Without a thread, or with a number
// outside 0 to 3, the answer is false.
bool CMioSession::PlaneStatus(int32_t nPlane)
{
    if (!m_pMioThread || nPlane < 0 || nPlane > 3) return false;
    int32_t codes[4];
    m_pMioThread->GetComposeLayer().Get(codes);
    return codes[nPlane] != 0;
}

// Replaces all four slots at once. The codes are passed on without a check here.
void CMioSession::SetLayers(const int32_t codes[4])
{
    if (!m_pMioThread) return;
    m_pMioThread->GetComposeLayer().Set(codes);
    m_pMioThread->SetChanged();
}

// Without a thread the array is left as it was, so callers should fill it before the call.
void CMioSession::GetLayers(int32_t codes[4])
{
    if (m_pMioThread) m_pMioThread->GetComposeLayer().Get(codes);
}

// The frame output uploads every plane of the order and copies the rows
// the plane's lock recorded, so a written plane needs no flag of its own:
// marking the frame state changed re-arms a scrub to show it.
void CMioSession::PlaneWritten(int32_t)
{
    if (m_pMioThread) m_pMioThread->SetChanged();
}
