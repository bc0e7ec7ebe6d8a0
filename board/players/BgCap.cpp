/*
 * Fills a ring of host frames per input from a board's live captures and hands them to a reader a
 * set delay behind. Initial wires the capture connectors, allocates the rings and starts the
 * threads; CaptureThread then calls CaptureOne, which has the board write a surface, the engine
 * convert it to ARGB and CopyOut copy it into the next slot. GetBuffer walks the same ring from
 * the caller's thread. The two sides meet in the slot states under m_lock, while the atomic
 * capture state (0 stopped, 1 start asked for, 2 capturing, 3 end) steers the threads. The buffer
 * count and input mode must be set before Initial, because the ring arithmetic depends on them.
 */
#include "board/players/BgCap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "board/core/BoardConfigManager.h"
#include "board/core/EngineManager.h"
#include "board/core/FrameTiming.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/core/MioTpInputOutput.h"
#include "board/core/MvErrorText.h"
#include "board/core/ThreadLog.h"
#include "platform/CString.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/ThreadPriority.h"

namespace {

// The standard E_FAIL and, below it, E_OUTOFMEMORY, spelled out as the values Initial returns.
constexpr HRESULT kNoInput = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT kOutOfMemory = static_cast<HRESULT>(0x8007000Eu);
constexpr uint32_t kCaptureWait = 10000;
constexpr auto kReadStep = std::chrono::milliseconds(30);
// A clock that falls back by no more than this is taken as jitter, and GetCaptureClock repeats its
// last time; a longer fall is taken as a new time base.
constexpr uint64_t kMaxBackStep = 600000000;   // 60 s of 100-ns ticks
constexpr uint32_t kLayoutFill = keMvSurfaceFormatYUYV422;
constexpr uint32_t kLayoutKeyed = keMvSurfaceFormatYUAYVA4224;
// Frames are allocated and freed with this same alignment; aligned new must be paired with aligned
// delete.
constexpr std::align_val_t kFrameAlign {16};

// The drop log's memory of each input, shared by every background capture
// of the process.
struct CDropLog {
    std::mutex mutex;
    // Starting at -1 makes slot 0 the expected first position, so a first read there is not logged
    // as a drop.
    int32_t nPrevPos[2] = {-1, -1};
    uint32_t nReads[2] = {0, 0};
    int64_t nPrevCounter[2] = {0, 0};
};
CDropLog& DropLog()
{
    static CDropLog s_log;
    return s_log;
}

bool ValidInput(int32_t nInput) { return nInput == 0 || nInput == 1; }

// The remainder in C++ keeps the sign of n, hence the second addition: Wrap(-2, 10) is -2, then 8,
// then 8. The 64-bit argument lets callers subtract positions without overflow.
int32_t Wrap(int64_t n, int32_t nMax) { return static_cast<int32_t>(((n % nMax) + nMax) % nMax); }

} // namespace

// The ring comes from aligned operator new[], which the default deleter of unique_ptr would not
// match.
void CBgCap::CFrameFree::operator()(uint8_t* p) const { ::operator delete[](p, kFrameAlign); }

CBgCap::CBgCap() = default;

// The end state goes in first, then the waits are woken, then the threads are joined. A capture in
// progress finishes its frame before its thread sees state 3. In input mode 1 there is no second
// thread, so its state is left alone.
CBgCap::~CBgCap()
{
    if (m_bInitialised) {
        m_nCaptureState[0] = 3;
        if (m_nInputVideoMode == 0) m_nCaptureState[1] = 3;
    }
    EndWaits();
    for (auto& t : m_threads)
        if (t.joinable()) t.join();
}

void CBgCap::EndWaits()
{
    {
        // The flag is set under the lock so that a reader cannot test it, miss the notify and then
        // go to sleep.
        std::lock_guard lock(m_lock);
        m_bEnding = true;
    }
    m_cvFrame.notify_all();
    m_cvWake.notify_all();
}

int32_t CBgCap::SetBufferMax(int32_t nFrames)
{
    // After Initial the rings have their size, so the count is frozen. At least 2 keeps the
    // largest delay, N - 2, from going below 0.
    if (!m_bInitialised) m_nBufferMax = std::max(nFrames, 2);
    return m_nBufferMax;
}

int32_t CBgCap::SetInputVideoMode(int32_t nMode)
{
    if (!m_bInitialised) m_nInputVideoMode = nMode != 0 ? 1 : 0;
    return m_nInputVideoMode;
}

int32_t CBgCap::GetCaptureState(int32_t nInput) const
{
    return ValidInput(nInput) ? m_nCaptureState[nInput].load() : -1;
}

HRESULT CBgCap::Initial(CMioSession* pSession, bool bThreads)
{
    // A null session is accepted: no input is counted, no ring or thread is made, and the object
    // still counts as initialised, with GetBuffer answering null.
    m_pSession = pSession;
    m_pEngineManager = pSession ? pSession->m_pEngineManager.p() : nullptr;
    m_pMioThread = pSession ? pSession->GetMioThread() : nullptr;
    if (pSession) {
        m_resolution = pSession->m_resolution;
        m_nCaptureIndex[0] = pSession->m_nCaptureIndex[0];
        m_nCaptureIndex[1] = pSession->m_nCaptureIndex[1];
    }
    for (int i = 0; i < 2; ++i) m_nLastSample[i] = m_nLastClock[i] = 0;
    m_nInputCount = 0;

    CMioTpInputOutput* pIo = pSession ? pSession->m_pInputOutput : nullptr;
    if (m_pMioThread && pIo) {
        const int32_t c0 = m_nCaptureIndex[0], c1 = m_nCaptureIndex[1];
        IMvSdiVideoInputConnector* pF0 = nullptr;
        IMvSdiVideoInputConnector* pK0 = nullptr;
        IMvSdiVideoInputConnector* pF1 = nullptr;
        // The first capture is required and ends Initial with an error; the second, below, is
        // optional and just leaves fill1 null.
        if (FAILED(pIo->GetCaptureConnectors(c0, &pF0, &pK0))) {
            m_bInitialised = false;
            WriteMioLog(u"ERROR CBgCap::Initial No Input Channel");
            return kNoInput;
        }
        if (FAILED(pIo->GetCaptureConnectors(c1, &pF1, nullptr))) pF1 = nullptr;
        // The captures let go of their connectors as they are made again.
        const TMvSmartPtr<IMvSdiVideoInputConnector> fill0(pF0), key0(pK0), fill1(pF1);
        // Asks the board again after the rewiring, so the input count reflects the connectors as
        // they are now and not as they were found.
        const auto hasFill = [&](int32_t c) {
            IMvSdiVideoInputConnector* p = nullptr;
            return SUCCEEDED(pIo->GetCaptureConnectors(c, &p, nullptr)) && p;
        };
        // Mode 0 gives two independent pictures: the key connector of the first capture becomes
        // the fill of the second, and both are remade without a key. With no key connector the
        // captures stay as they are and are just counted.
        if (m_nInputVideoMode == 0) {
            if (key0) {
                pIo->CreateCapture(c0, m_resolution, fill0, nullptr, kLayoutFill);
                pIo->CreateCapture(c1, m_resolution, key0, nullptr, kLayoutFill);
                pIo->SetCaptureInputConnector(c0, fill0, nullptr);
                pIo->SetCaptureInputConnector(c1, key0, nullptr);
            }
            m_nInputCount = int32_t(hasFill(c0)) + int32_t(hasFill(c1));
        } else {
            // Mode 1 wants fill and key in one capture. If a fill has no key yet, the second
            // capture's connector is taken as the key, and the second capture gives it up before
            // the first receives it.
            if (fill0 && !key0) {
                if (!pSession->m_bCardKind) {
                    IMvSdiVideoInputConnector* pPeer = nullptr;
                    // On this kind of card the pairing is made only if the peer connector is the
                    // very one the second capture holds.
                    if (SUCCEEDED(pIo->GetSdiInputConnectorPeerByBit(1, &pPeer)) && pPeer && pPeer == fill1.p()) {
                        pIo->SetCaptureInputConnector(c1, nullptr, nullptr);
                        pIo->SetCaptureInputConnector(c0, fill0, pPeer);
                    }
                } else if (fill1) {
                    pIo->SetCaptureInputConnector(c1, nullptr, nullptr);
                    pIo->CreateCapture(c1, m_resolution, nullptr, nullptr, kLayoutKeyed);
                    pIo->CreateCapture(c0, m_resolution, fill0, fill1, kLayoutKeyed);
                    pIo->SetCaptureInputConnector(c0, fill0, fill1);
                }
            }
            m_nInputCount = hasFill(c0) ? 1 : 0;
        }
    }

    // The ring size is the caller's setting: a size the memory cannot hold
    // fails the start instead of the process.
    m_nFrameBytes = m_resolution.ulWidth * m_resolution.ulHeight * 4;
    for (int32_t i = 0; i < m_nInputCount; ++i) {
        m_frames[i].clear();
        // State 0 makes the reader wait until a slot has been captured.
        m_slotStates[i].assign(static_cast<size_t>(m_nBufferMax), 0);
        for (int32_t n = 0; n < m_nBufferMax; ++n) {
            auto* p = static_cast<uint8_t*>(::operator new[](m_nFrameBytes, kFrameAlign, std::nothrow));
            if (!p) {
                WriteMioLog(u"CBgCap::Initial ring of %d frames of %u bytes not allocated", m_nBufferMax,
                            m_nFrameBytes);
                // The rings already made go too, and a count of 0 makes both GetBuffer and
                // CaptureOne turn back at once.
                for (auto& frames : m_frames) frames.clear();
                m_nInputCount = 0;
                return kOutOfMemory;
            }
            // A read after a reset does not wait for its slot, so it can reach one that was not
            // captured yet; that slot then shows zeros instead of stray memory.
            std::memset(p, 0, m_nFrameBytes);
            m_frames[i].emplace_back(p);
        }
    }

    if (bThreads) {
        // Mode 1 merges both connectors into input 0, so one thread is enough.
        const int32_t nThreads = m_nInputVideoMode == 0 ? m_nInputCount : std::min(m_nInputCount, 1);
        for (int32_t i = 0; i < nThreads; ++i) {
            char szName[16];
            std::snprintf(szName, sizeof szName, "BgCap%d", static_cast<int>(i));
            // Capturing starts here, not when the thread first runs: a
            // thread that runs late would overwrite an end request of the
            // destructor and capture on, and the join would never return.
            m_nCaptureState[i] = 1;
            m_threads[i] = KwStartThread(szName, THREAD_PRIORITY_HIGHEST, [this, i] { CaptureThread(i); });
        }
    }
    m_bInitialised = true;
    return MV_NOERROR;
}

// ---- The export family ------------------------------------------------------

int32_t CBgCap::CaptureStart(int32_t nInput)
{
    if (!ValidInput(nInput)) return -1;
    int32_t nStopped = 0;
    // Moves 0 to 1 and nothing else: a running capture (2) is not restarted and an end request (3)
    // is not undone.
    m_nCaptureState[nInput].compare_exchange_strong(nStopped, 1);
    // The reader's old position means nothing after a pause, so the next GetBuffer places itself
    // anew behind the newest frame.
    m_bResetRequest[nInput] = 1;
    m_cvWake.notify_all();
    return m_nCaptureState[nInput].load();
}

int32_t CBgCap::CaptureStop(int32_t nInput)
{
    if (!ValidInput(nInput)) return -1;
    // The thread completes the frame it is on and then idles. The notify lets a waiting GetBuffer
    // see the stop and return null.
    m_nCaptureState[nInput] = 0;
    m_cvFrame.notify_all();
    return 0;
}

int32_t CBgCap::ResetDelay(int32_t nInput)
{
    if (!ValidInput(nInput)) return -1;
    m_bResetRequest[nInput] = 1;
    return m_nDelay[nInput].load();
}

int32_t CBgCap::GetDelay(int32_t nInput) { return ValidInput(nInput) ? m_nDelay[nInput].load() : -1; }

int32_t CBgCap::SetDelay(int32_t nInput, int32_t nFrames)
{
    // The bound keeps the reader off the slot being written. With N = 10 and the newest frame in
    // slot 5, the writer is on slot 6; a delay of 8 reads slot 7, while 9 would read slot 6.
    if (!ValidInput(nInput) || nFrames > m_nBufferMax - 2) return -1;
    m_nDelay[nInput] = nFrames;
    m_bResetRequest[nInput] = 1;
    return nFrames;
}

// ---- The reader ------------------------------------------------------------

uint8_t* CBgCap::GetBuffer(int32_t nInput)
{
    if (!ValidInput(nInput) || (m_nInputVideoMode == 1 && nInput != 0) || nInput >= m_nInputCount
        || m_frames[nInput].empty())
        return nullptr;
    const int32_t N = m_nBufferMax;
    // Held for the whole call, apart from the waits. The pointer returned leads into the ring and
    // is not a copy, so its pixels last until the writer comes round to that slot again.
    std::unique_lock lock(m_lock);
    std::vector<int32_t>& states = m_slotStates[nInput];
    int32_t& rpos = m_nReadPos[nInput];
    uint8_t& holding = m_bHolding[nInput];
    const int32_t w = m_nLastWritten[nInput];
    const int32_t nDelay = m_nDelay[nInput].load();
    // Places the reader the delay behind the newest slot: with N = 10, newest 5 and delay 2 it
    // goes to slot 3. Slots 4 and 3 are marked written again, since the reader may have passed
    // them before and would otherwise wait a whole round for them.
    if (m_bResetRequest[nInput].exchange(0)) {
        rpos = Wrap(int64_t(w) - nDelay, N);
        holding = 1;
        for (int32_t d = 1; d <= nDelay && d < N; ++d) states[Wrap(int64_t(w) - d, N)] = 1;
    } else {
        // A held frame that was read already is handed out again; otherwise
        // the reader waits for its slot, unless capture stops or the object
        // goes, when nothing will ever write it.
        while (states[rpos] != 1 && !(holding && states[rpos] == 2)) {
            // Tested only when no frame is ready, so frames captured before a stop are still
            // handed out.
            if (m_bEnding || m_nCaptureState[nInput].load() == 0) return nullptr;
            // The timeout covers a stop that is set and notified, without the lock, between the
            // test above and this wait.
            m_cvFrame.wait_for(lock, kReadStep);
        }
    }
    {
        CDropLog& log = DropLog();
        std::lock_guard logLock(log.mutex);
        const int64_t nCounter = KwClock().QueryPerformanceCounter();
        // At least 1, so the division below cannot be by zero.
        const int64_t nFrequency = std::max<int64_t>(KwClock().QueryPerformanceFrequency(), 1);
        const int64_t nMicros = (nCounter - log.nPrevCounter[nInput]) * 1000000 / nFrequency;
        log.nPrevCounter[nInput] = nCounter;
        const int32_t nPrev = log.nPrevPos[nInput];
        // Any position but the successor of the last one is logged, so a frame repeated while
        // holding shows up here as well as a real gap.
        if (rpos != Wrap(int64_t(nPrev) + 1, N)) {
            CString strLine;
            strLine.Format(u"BgCap GetDrop[%d]:rpos[%d]:[%d]-(%d) [%d]F[%d]\n", nInput, rpos, nPrev, rpos - nPrev,
                           static_cast<int>(nMicros), static_cast<int>(log.nReads[nInput]));
            OutputDebugStringW(strLine.GetString());
        }
        log.nPrevPos[nInput] = rpos;
        ++log.nReads[nInput];
    }
    uint8_t* pFrame = m_frames[nInput][rpos].get();
    // State 2 makes the reader wait here on its next round until the writer has filled the slot
    // anew.
    states[rpos] = 2;
    rpos = Wrap(int64_t(rpos) + 1, N);
    if (m_nCaptureState[nInput].load() == 0) {
        // With capture stopped, the reader halts one slot before the newest and repeats it: if the
        // newest is 5, reading slot 4 moves to 5 and is put back to 4, with holding set so that
        // state 2 is accepted.
        if (rpos == w) {
            rpos = Wrap(int64_t(rpos) - 1, N);
            holding = 1;
        }
    } else if (holding) {
        // After a reset the frame is repeated until the writer is far enough ahead. With delay 2
        // and newest 5, slot 3 is read and the next slot, 4, is only 1 behind, so the reader goes
        // back to 3; once the newest is 6, the distance is 2, holding ends and each read moves on.
        if (Wrap(int64_t(w) - rpos, N) < nDelay) {
            const bool bWrapped = rpos == 0;
            rpos = Wrap(int64_t(rpos) - 1, N);
            if (bWrapped) WriteMioLog(u"再開時の処理[%d]", rpos);
        } else {
            holding = 0;
        }
    }
    return pFrame;
}

// ---- The writers -------------------------------------------------------------

void CBgCap::CaptureThread(int32_t nInput)
{
    const auto idle = std::chrono::milliseconds(m_resolution.ulWidth == 3840 ? 16 : 33);
    for (;;) {
        int32_t nState = m_nCaptureState[nInput].load();
        if (nState == 3) break;
        if (nState == 0) {
            std::unique_lock lock(m_lock);
            // Both a start and the end request leave state 0, so either one ends the wait. The
            // timeout makes up for a notify sent just before the wait began.
            m_cvWake.wait_for(lock, idle, [&] { return m_nCaptureState[nInput].load() != 0; });
            continue;
        }
        // A stop that came meanwhile is not overwritten.
        if (nState == 1 && !m_nCaptureState[nInput].compare_exchange_strong(nState, 2)) continue;
        CaptureOne(nInput);
    }
}

void CBgCap::CaptureOne(int32_t nInput)
{
    if (!ValidInput(nInput) || nInput >= m_nInputCount) return;
    int32_t nSlot = 0;
    {
        // The lock is taken twice and briefly: once to claim the slot, once to publish it. The
        // slow capture between them leaves the reader free to take other slots.
        std::lock_guard lock(m_lock);
        nSlot = m_nWriteIndex[nInput];
        m_slotStates[nInput][nSlot] = 0;
    }
    // A failed capture leaves the slot's former pixels, and the ring goes on.
    _GetCaptureSurface(nInput, m_frames[nInput][nSlot].get());
    {
        std::lock_guard lock(m_lock);
        m_slotStates[nInput][nSlot] = 1;
        // The slot becomes the newest only now that its pixels are complete; the delay is measured
        // from here.
        m_nLastWritten[nInput] = nSlot;
        m_nWriteIndex[nInput] = (nSlot + 1) % m_nBufferMax;
    }
    m_cvFrame.notify_all();
}

uint64_t CBgCap::GetCaptureClock(int32_t nInput, int32_t nKind)
{
    // Turns the board clock into the time of the next sample to capture, different from the last
    // one it gave unless the clock fell back slightly.
    uint64_t nNow = 0;
    if (m_pSession && m_pSession->m_pClock) m_pSession->m_pClock->GetTime(&nNow);
    uint64_t& nLast = m_nLastSample[nInput];
    uint64_t& nLastClock = m_nLastClock[nInput];
    if (nNow < nLastClock && nLastClock - nNow <= kMaxBackStep) return FrameCountToTime(nLast, m_resolution);
    const int64_t nOffset = m_pMioThread ? m_pMioThread->GetCaptureClockOffset() : 4;
    const uint64_t s = TimeToFrameCount(nNow + static_cast<uint64_t>(nOffset), m_resolution);
    uint64_t m = TimeToFrameCount(FrameCountToTime(s + 1, m_resolution), m_resolution);
    // First fields take even sample numbers and second fields odd ones. If the next sample is 101,
    // the first field gets 102.
    if (nKind == keMvPolarityFirstField || nKind == keMvPolaritySecondField)
        if ((m & 1) != static_cast<uint64_t>(nKind == keMvPolaritySecondField)) ++m;
    nLastClock = nNow;
    // Keeps the numbers rising even if the clock has not moved. After a first field at 102, a
    // second field computed as 101 becomes 103, which is still odd, so the parity holds while the
    // two kinds are asked for in turn.
    nLast = m > nLast ? m : nLast + 1;
    return FrameCountToTime(nLast, m_resolution);
}

HRESULT CBgCap::_GetCaptureSurface(int32_t nInput, uint8_t* pFrame)
{
    if (!ValidInput(nInput) || !pFrame || !m_pEngineManager || !m_pSession) return MV_E_FAIL;
    return m_resolution.eScanMode == 3 ? GetProgressive(nInput, pFrame) : GetInterlaced(nInput, pFrame);
}

// Captures one whole frame, lets the engine convert it by copying it to an ARGB surface, and
// copies that into the ring slot.
HRESULT CBgCap::GetProgressive(int32_t nInput, uint8_t* pFrame)
{
    CEngineManager& pools = *m_pEngineManager;
    const int32_t nBoard = m_pSession->m_nBoardIndex, nChannel = m_pSession->m_nChannel;
    const bool bKey = IsKeyInput(nInput);
    TMvSmartPtr<IMvSurface> pCapture, pArgb;
    // Later failures leave through here, so that surfaces already taken from the pools have their
    // completions signalled; pArgb may still be null at that point.
    const auto fail = [&](const char16_t* pszText, HRESULT hr) {
        if (pszText) WriteMioLog(pszText, nBoard, nChannel, MvErrorText(hr).c_str());
        pools.SurfaceSignalCompletion(pCapture);
        pools.SurfaceSignalCompletion(pArgb);
        return hr;
    };
    const uint64_t t = GetCaptureClock(nInput, keMvPolarityProgressiveFrame);
    HRESULT hr = bKey ? pools.GetSurfaceFromPool4224PCap(&pCapture) : pools.GetSurfaceFromPool422PCap(&pCapture);
    if (FAILED(hr)) return hr;
    pCapture->SetTimeStampInfo(t);
    pCapture->SetAlpha(bKey);
    pCapture->ChangePolarity(m_resolution.ulWidth == 3840 ? keMvPolarityProgressiveFrame
                                                          : keMvPolarityInterlacedFrame);
    CMioTpInputOutput* pIo = nullptr;
    hr = m_pSession->m_pConfigManager ? m_pSession->m_pConfigManager->GetMioTpInputOutput(&pIo) : MV_E_FAIL;
    if (FAILED(hr) || !pIo)
        return fail(u"[%d:%d]CBgCap::_GetCaptureSurface:GetMioTpInputOutput Error[%s]", FAILED(hr) ? hr : MV_E_FAIL);
    if (FAILED(hr = pIo->CaptureFrame(m_nCaptureIndex[nInput], pCapture)))
        return fail(u"[%d:%d]CBgCap::_GetCaptureSurface:InputFromMonitor Error[%s]", hr);
    if (FAILED(hr = pools.GetSurfaceFromPoolARGBPCap(&pArgb))) return fail(nullptr, hr);
    for (IMvSurface* p : {pCapture.p(), pArgb.p()}) {
        p->SetTimeStampInfo(t);
        p->SetAlpha(true);
    }
    if (FAILED(hr = m_pSession->m_pFlexEngine->CopySurface(pCapture, pArgb)))
        return fail(u"[%d:%d]CBgCap::_GetCaptureSurface:CopySurfaceError[%s]", hr);
    // The copy runs in the engine after the call returns, so the pixels must not be read before
    // its write completes.
    if (FAILED(hr = pArgb->WaitForWriteCompletion(kCaptureWait)))
        return fail(u"[%d:%d]CBgCap::_GetCaptureSurface:CopySurface 4224toArgb Error[%s]", hr);
    return CopyOut(pArgb, pFrame);
}

// Like GetProgressive, but captures two field surfaces and has the engine copy both into one ARGB
// frame.
HRESULT CBgCap::GetInterlaced(int32_t nInput, uint8_t* pFrame)
{
    CEngineManager& pools = *m_pEngineManager;
    const int32_t nBoard = m_pSession->m_nBoardIndex, nChannel = m_pSession->m_nChannel;
    const bool bKey = IsKeyInput(nInput);
    TMvSmartPtr<IMvSurface> fields[2], pArgb;
    const auto fail = [&](const char16_t* pszText, HRESULT hr) {
        if (pszText) WriteMioLog(pszText, nBoard, nChannel, MvErrorText(hr).c_str());
        for (auto& p : fields) pools.SurfaceSignalCompletion(p);
        pools.SurfaceSignalCompletion(pArgb);
        return hr;
    };
    // A braced list is evaluated from left to right, so the first field's clock is taken first;
    // GetCaptureClock builds the second field's number on it.
    const uint64_t t[2] = {GetCaptureClock(nInput, keMvPolarityFirstField),
                           GetCaptureClock(nInput, keMvPolaritySecondField)};
    HRESULT hr = MV_NOERROR;
    for (int f = 0; f < 2; ++f) {
        hr = bKey ? pools.GetSurfaceFromPool4224ICap(&fields[f]) : pools.GetSurfaceFromPool422ICap(&fields[f]);
        // Goes through fail even here, because on the second round the first field is already
        // held.
        if (FAILED(hr)) return fail(nullptr, hr);
        fields[f]->SetAlpha(bKey);
        fields[f]->ChangePolarity(f == 0 ? keMvPolarityFirstField : keMvPolaritySecondField);
        fields[f]->SetTimeStampInfo(t[f]);
    }
    CMioTpInputOutput* pIo = nullptr;
    hr = m_pSession->m_pConfigManager ? m_pSession->m_pConfigManager->GetMioTpInputOutput(&pIo) : MV_E_FAIL;
    if (FAILED(hr) || !pIo)
        return fail(u"[%d:%d]CBgCap::_GetCaptureSurface:GetMioTpInputOutput Error[%s]", FAILED(hr) ? hr : MV_E_FAIL);
    if (FAILED(hr = pIo->CaptureFields(m_nCaptureIndex[nInput], fields[0], fields[1])))
        return fail(u"[%d:%d]CBgCap::_GetCaptureSurface:InputFromMonitor Error[%s]", hr);
    if (FAILED(hr = pools.GetSurfaceFromPoolARGBPCap(&pArgb))) return fail(nullptr, hr);
    pArgb->SetAlpha(true);
    // Two copies write the frame: its write completes with the second.
    pArgb->IncrementWriteCount();
    pArgb->SetTimeStampInfo(t[0]);
    for (auto& p : fields)
        if (FAILED(hr = m_pSession->m_pFlexEngine->CopySurface(p, pArgb)))
            return fail(u"[%d:%d]CBgCap::_GetCaptureSurface:CopySurfaceError[%s]", hr);
    if (FAILED(hr = pArgb->WaitForWriteCompletion(kCaptureWait)))
        return fail(u"[%d:%d]CBgCap::_GetCaptureSurface:CopySurface 4224toArgb Error[%s]", hr);
    return CopyOut(pArgb, pFrame);
}

HRESULT CBgCap::CopyOut(IMvSurface* pArgb, uint8_t* pFrame)
{
    SMvLockSurfaceDescription lock {};
    lock.size = sizeof lock;
    HRESULT hr = pArgb->Lock(&lock);
    if (FAILED(hr) || !lock.pBuffer) {
        m_pEngineManager->SurfaceSignalCompletion(pArgb);
        return FAILED(hr) ? hr : MV_E_FAIL;
    }
    // The smaller size keeps the copy within both the locked surface and the slot. The product is
    // formed in size_t; for example a pitch of 7680 and 1080 rows give 8294400 bytes, exactly a
    // 1920 by 1080 slot.
    std::memcpy(pFrame, lock.pBuffer, std::min<size_t>(size_t(lock.ulRowPitchInBytes) * lock.ulRowCount, m_nFrameBytes));
    pArgb->Unlock();
    return pArgb->SignalReadCompletion();
}
