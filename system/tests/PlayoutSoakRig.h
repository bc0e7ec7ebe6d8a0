#pragma once
// The playout soak's rig, shared by the soak test (480i on the virtual
// clock) and bench_playout_soak (4K on the real clock): a board-3D output
// of one line with four layers (the main interface and three sub lines),
// the software renderer drawing into the board, and one caption cycling on
// each layer through the calls the engine's Next, on-air and Out stages
// make:
//
//   layer 0  a full-width long roll (scroll family)
//   layer 1  a lower third, wiped in on air and faded out by the Out stage
//   layer 2  a 30-frame image sequence (animation family)
//   layer 3  a millisecond timer on a mat (output timers)
//
// A watcher reads every frame of the OA fill ring of line 0 and counts the
// repeated ones. Layer threads run their cycles until Stop; a cycle whose
// effect does not end within its bound is counted, not waited for.

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/core/KwMio.h"
#include "board/core/MioBase.h"
#include "board/core/MioSession.h"
#include "board/core/MioTpInputOutput.h"
#include "board/front/KwVac.h"
#include "platform/Clock.h"
#include "platform/ClockWait.h"
#include "platform/ThreadName.h"
#include "platform/VirtualClock.h"
#include "platform/CodePage.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrRecords.h"
#include "system/output/KwOutputInterfaceVac3D.h"
#include "system/output/KwOutputTimer.h"
#include "system/output/soft/KwSoftRender.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VirtualClock.h"
#include "outside/vboard/VirtualMachine.h"

namespace playoutsoak {

inline uint64_t ResidentBytes()
{
    long nPages = 0, nResident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &nPages, &nResident) != 2) nResident = 0;
        std::fclose(f);
    }
    return uint64_t(nResident) * uint64_t(::sysconf(_SC_PAGESIZE));
}

inline int ThreadCount()
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// The board library object the front makes, so that the rig reaches the
// line's session and its output ring.
inline CKwMio*& LastMio()
{
    static CKwMio* s_p = nullptr;
    return s_p;
}
inline CKwMio* NewWatchedMio() { return LastMio() = new (std::nothrow) CKwMio; }

// The renderer's finished frames to the board front, sized: the front
// refuses a frame shorter than its surface instead of reading past it.
inline std::atomic<int>& SinkWidth()
{
    static std::atomic<int> n {0};
    return n;
}
inline std::atomic<int>& SinkHeight()
{
    static std::atomic<int> n {0};
    return n;
}
inline std::atomic<uint64_t>& SinkRefusals()
{
    static std::atomic<uint64_t> n {0};
    return n;
}
// Real milliseconds the render thread spent handing frames over since the
// last read (the board's queue holds the renderer back while it is full);
// read and written on the render thread only.
inline double& SinkMilliseconds()
{
    static double d = 0;
    return d;
}
inline void BoardSink(CKwVac* pFront, int nOutput, void* const* pp)
{
    const auto tStart = std::chrono::steady_clock::now();
    const size_t nBytes = size_t(SinkWidth().load()) * size_t(SinkHeight().load()) * 4;
    if (pFront->SetImageBuffer(nOutput, static_cast<const unsigned char*>(pp[0]), nBytes) != 0) ++SinkRefusals();
    SinkMilliseconds() += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tStart).count();
}

inline CKWFrameBuffer Solid(int w, int h, DWORD dwColour)
{
    CKWFrameBuffer fb(w, h, 1);
    fb.ClearCol(dwColour);
    return fb;
}

// Four threads, one per layer, each running fnCycle(layer) over and over
// until Stop; the wait for their last cycles is on the platform clock, so
// that a virtual clock runs them to their end.
class CLayerThreads {
public:
    ~CLayerThreads() { Stop(); }
    void Start(std::function<void(int)> fnCycle)
    {
        m_fnCycle = std::move(fnCycle);
        m_bStop = false;
        m_nRunning = 4;
        for (int k = 0; k < 4; ++k)
            m_threads[size_t(k)] = std::thread(KwClockThreadBody([this, k] {
                // The engine's output thread makes these calls; named apart
                // from it, so that a soak's thread table tells them from the
                // benchmark's own threads.
                KwNameThisThread(("soak-layer" + std::to_string(k)).c_str());
                while (!m_bStop) m_fnCycle(k);
                {
                    std::lock_guard lock(m_csRunning);
                    --m_nRunning;
                }
                m_cvRunning.notify_all();
            }));
    }
    void Stop()
    {
        m_bStop = true;
        {
            std::unique_lock lock(m_csRunning);
            KwWaitFor(m_cvRunning, lock, INFINITE, [this] { return m_nRunning == 0; });
        }
        for (auto& t : m_threads)
            if (t.joinable()) t.join();
    }
    bool Stopping() const { return m_bStop; }

private:
    std::function<void(int)> m_fnCycle;
    std::atomic<bool> m_bStop {false};
    std::mutex m_csRunning;
    std::condition_variable m_cvRunning;
    int m_nRunning = 0;   // guarded by m_csRunning
    std::array<std::thread, 4> m_threads;
};

// The OA ring's frames from a few units ahead of now until bStop, read
// as they come out in real time (the benchmarks' watcher): new, repeated,
// and missed once the first had come.
struct COaCount {
    uint64_t nFrames = 0, nRepeats = 0, nMissed = 0;
    // When each repeat was read, in seconds of CLOCK_MONOTONIC (the clock
    // a scheduler trace can be recorded on), so that a trace shows what
    // held the render and copy threads off their cores just before.
    std::vector<double> repeatsAt;
};
inline void CountOaFrames(IMvSdiVideoOutputConnector* pFill, const std::atomic<bool>& bStop, COaCount& count)
{
    KwNameThisThread("soak-oa-watch");
    CVirtualClock* pClock = VbMachine().Clock(0);
    uint64_t nNow = 0;
    pClock->GetTime(&nNow);
    uint32_t nNum = 60000, nDen = 1001;
    pClock->GetUnitRate(&nNum, &nDen);
    uint64_t nUnit = CVirtualClock::UnitAt(nNow, nNum, nDen) + 8;
    bool bStarted = false;
    while (!bStop) {
        CVbOutputFrame frame;
        const HRESULT hr = VbGetOutputFrame(pFill, CVirtualClock::UnitStart(nUnit, nNum, nDen), &frame, 100);
        if (hr == MV_E_TIME_OUT) continue;
        if (hr == MV_NOERROR) {
            bStarted = true;
            ++count.nFrames;
            if (frame.bRepeat) {
                ++count.nRepeats;
                timespec now {};
                clock_gettime(CLOCK_MONOTONIC, &now);
                count.repeatsAt.push_back(double(now.tv_sec) + double(now.tv_nsec) * 1e-9);
            }
        } else if (bStarted) {
            ++count.nMissed;
        }
        ++nUnit;
    }
}

struct CFigures {
    uint64_t nFrames = 0, nRepeats = 0, nMissed = 0;
    uint64_t nCycles[4] = {};
    uint64_t nUnended = 0;          // effects that did not end within their bound
    std::vector<double> ticks;      // the board's copy ticks, ms
};

class CRig {
public:
    // dwFormat 6 (480i) or 7 (2160p); the caller has loaded the machine
    // and installed the clock.
    explicit CRig(uint32_t dwFormat) : m_dwFormat(dwFormat) {}
    ~CRig() { Close(); }

    int64_t Open(const std::filesystem::path& folder)
    {
        m_folder = folder;
        g_pfnKwVacNewMio = &NewWatchedMio;
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        CKwSoftRender::Register();
        KwSetTR57ImageSink(&BoardSink);
        // The engine marks every line of a multi-channel output.
        for (auto& p : m_out) p = std::make_unique<CSoakOutput>(m_nLevel, m_nFlush);
        const uint32_t dwFormat = m_dwFormat | 0x40;
        const KwVacNewMioFn pfnBefore = g_pfnKwVacNewMio;
        const int64_t n = m_out[0]->Open(dwFormat, 0x41001, nullptr, nullptr, nullptr, nullptr);
        g_pfnKwVacNewMio = pfnBefore;
        if (n != 0) return n;
        for (int k = 1; k < 4; ++k)
            if (const int64_t r = m_out[k]->OpenMultiChannelSub(dwFormat, 0x41001 | uint32_t(k) << 8, m_out[0].get()))
                return r;
        // The size the output gives the board's 3D queue: 2160p at 4K,
        // 1080 below it (the board converts to the line's format).
        m_nWidth = m_dwFormat == 7 ? 3840 : 1920;
        m_nHeight = m_dwFormat == 7 ? 2160 : 1080;
        SinkWidth() = m_nWidth;
        SinkHeight() = m_nHeight;
        // Every channel draws at that size and goes to the board: neither
        // is part of the outputs' set-up with this renderer.
        CLumora3DRender* pRender = m_out[0]->Get3DRender();
        for (int c = 0; c < 4; ++c) {
            m_out[c]->Lock3DRender();
            pRender->SetViewport(0, 0, m_nWidth, m_nHeight);
            pRender->SetChannelOutput(m_out[c]->GetRenderChannel(), 1);
            m_out[c]->Unlock3DRender();
        }
        MakeCaptions();
        return 0;
    }

    CMioSession* Session() const
    {
        CKwMio* pMio = LastMio();
        return pMio && pMio->m_pBoards[0] ? pMio->m_pBoards[0]->GetSession(0) : nullptr;
    }
    // The OA fill ring of line 0 (the 4K fill at 2160p); null without one.
    IMvSdiVideoOutputConnector* FillRing() const
    {
        CKwMio* pMio = LastMio();
        CMioBase* pBoard = pMio ? pMio->m_pBoards[0] : nullptr;
        CMioSession* pSession = Session();
        if (!pBoard || !pSession || pBoard->m_outputPorts.empty()) return nullptr;
        const OUTPUT_PORT_ST& out = pBoard->m_outputPorts[0];
        IMvSdiVideoOutputConnector* pFill = nullptr;
        const uint32_t nBit = uint32_t(m_dwFormat == 7 ? out.uhdFill : out.fill);
        if (pSession->m_pInputOutput->GetSdiOutputConnectorByBit(nBit, &pFill) != MV_NOERROR) return nullptr;
        return pFill;
    }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    CKwOutputInterfaceVac3D& Out(int k) { return *m_out[size_t(k)]; }

    // fnCycleDone(layer) runs after each cycle on the layer's thread.
    void StartLayers(std::function<void(int)> fnCycleDone = {})
    {
        m_fnCycleDone = std::move(fnCycleDone);
        m_layers.Start([this](int k) {
            RunCycle(k);
            ++m_figures.nCycles[k];
            if (m_fnCycleDone) m_fnCycleDone(k);
        });
    }
    void StopLayers() { m_layers.Stop(); }
    bool Stopping() const { return m_layers.Stopping(); }

    void Close()
    {
        StopLayers();
        for (int k = 3; k >= 0; --k)
            if (m_out[size_t(k)]) m_out[size_t(k)]->Close();
        for (int k = 3; k >= 0; --k) m_out[size_t(k)].reset();
        KwSetTR57ImageSink(nullptr);
        KwSetSoftOutputRenderer(nullptr);
        LastMio() = nullptr;
    }

    CFigures m_figures;

private:
    // The engine's setting; the output keeps it protected.
    class CSoakOutput : public CKwOutputInterfaceVac3D {
    public:
        CSoakOutput(int& nLevel, int& nFlush) : CKwOutputInterfaceVac3D(nLevel, nFlush) { m_bMultiChannel = 1; }
    };

    // Frames until an effect's check answers done; counted when it does
    // not within nBound frames.
    template <class F>
    void WaitDone(CKwOutputInterfaceVac3D& o, F bRunning, int nBound)
    {
        for (int i = 0; bRunning(); ++i) {
            if (i == nBound) {
                ++m_figures.nUnended;
                return;
            }
            o.WaitNextFrame(1);
        }
    }
    void Hold(CKwOutputInterfaceVac3D& o, int nFrames)
    {
        for (int i = 0; i < nFrames && !m_layers.Stopping(); ++i) o.WaitNextFrame(1);
    }

    void RunCycle(int k)
    {
        CKwOutputInterfaceVac3D& o = *m_out[size_t(k)];
        switch (k) {
        case 0: {   // long roll
            o.PutNextImage(&m_roll, nullptr);
            VYR_SCROLL_INFO_W scroll = m_scroll;
            o.SetScroll(&scroll, &m_roll, nullptr);
            o.PlayScroll(&scroll);
            Hold(o, 240);
            WaitDone(o, [&] { return o.CheckScroll(&scroll) != 0; }, 4000);
            o.ClearScroll(&scroll, 0);
            o.OAClear(nullptr, 1);
            break;
        }
        case 1: {   // lower third: wipe in, held, faded out by the Out stage
            o.PutNextImage(&m_third, nullptr);
            VYR_EVENT_EFFECT_W in {}, out {};
            in.Type = 3, in.Pattern = 1, in.Speed = 15;
            out.Type = 4, out.Speed = 15;
            o.SetSlide(&in, 1, &m_third, RECT {});
            o.PlaySlide(&in, 1);
            WaitDone(o, [&] { return o.CheckSlide(&in, 1) != 0; }, 300);
            o.InstantPut(0, &m_third);
            o.ClearSlide(&in, 1, 1);
            Hold(o, 60);
            o.SetSlide(&out, 0, nullptr, RECT {});
            o.PlaySlide(&out, 0);
            WaitDone(o, [&] { return o.CheckSlide(&out, 0) != 0; }, 300);
            o.ClearSlide(&out, 0, 0);
            o.OutClear(nullptr);
            o.InstantPut(0, nullptr);
            break;
        }
        case 2: {   // image sequence
            o.PutNextImage(&m_clear, nullptr);
            VYR_ANIME_INFO_W item = m_anime;
            o.SetAnime(&item, 1, &m_clear, 0, 1);
            o.PlayAnime(&m_clear);
            // The sequence repeats until the clear ends it.
            Hold(o, 90);
            o.ClearAnime(0);
            o.OAClear(nullptr, 1);
            break;
        }
        default: {  // timer on a mat
            o.PutNextImage(&m_clear, nullptr);
            o.InstantPut(0, &m_clear);
            CKwOutputTimer* pTimer = o.GetTimerClass();
            pTimer->AddCounter(1, 0, 0, 0);
            pTimer->AddTimer(1, 1);
            pTimer->SetTimerFormat_Mat(1, &m_mat, {0, 0});
            pTimer->SetTimerFormat_Sec(1, nullptr, {0, 0}, 0, m_digits.data(), {10, 15}, 1, m_digits.data(), {60, 15},
                                       1);
            pTimer->SetTimerFormat_MSec(1, m_digits.data(), {130, 15}, 1, m_digits.data(), {180, 15}, 1,
                                        m_digits.data(), {230, 15}, 1);
            pTimer->StandbyTimer(1);
            pTimer->StartCounter(1);
            pTimer->DispTimer(1, 1);
            Hold(o, 120);
            pTimer->DispTimer(1, 0);
            pTimer->RemoveTimer(1);
            pTimer->RemoveCounter(1);
            o.InstantPut(0, nullptr);
            o.OAClear(nullptr, 1);
            break;
        }
        }
    }

    void MakeCaptions()
    {
        const int w = m_nWidth, h = m_nHeight;
        m_clear = CKWFrameBuffer(w, h, 1);
        // A roll twice the frame's height: stripes, so that every frame of
        // the roll differs.
        m_roll = CKWFrameBuffer(w, 2 * h, 1);
        for (int y = 0; y < 2 * h; ++y)
            if ((y / 40) % 2 == 0)
                for (int x = w / 8; x < w - w / 8; ++x) m_roll.GetBufferDWord()[size_t(y) * size_t(w) + size_t(x)] = 0xFFE0E0E0u;
        std::memset(&m_scroll, 0, sizeof m_scroll);
        m_scroll.RollDir = 1, m_scroll.RollWidth = w, m_scroll.RollHeight = 2 * h, m_scroll.RollStep = 40;
        m_third = CKWFrameBuffer(w, h, 1);
        CKWFrameBuffer band = Solid(w * 3 / 4, h / 6, 0xE0203080u);
        m_third.FbCopy(&band, 0, 0, w * 3 / 4, h / 6, w / 8, h * 3 / 4, 0);
        m_mat = Solid(300, 120, 0x80202020u);
        for (int d = 0; d < 10; ++d) m_digits[size_t(d)] = Solid(40, 90, 0xFF000000u | DWORD(0x101010 * (d + 1)));
        // The sequence: 30 frames of up to 1920 x 1080, written once and
        // run-length coded, as the system's writer stores them when asked:
        // each set-up then reads tens of kilobytes a frame, not 8 MB.
        const int sw = std::min(1920, w), sh = std::min(1080, h);
        for (int n = 0; n < 30; ++n) {
            CKWFrameBuffer frame(sw, sh, 1);
            CKWFrameBuffer mark = Solid(sw / 4, sh / 4, 0xFF000000u | DWORD(0x080402 * (n + 1)));
            frame.FbCopy(&mark, 0, 0, sw / 4, sh / 4, (sw * 3 / 4) * n / 30, sh / 3, 0);
            char sz[32];
            std::snprintf(sz, sizeof sz, "seq%03d.tga", n);
            CKWTargaImage().SaveImage(kw::Utf8ToUtf16((m_folder / sz).string()).c_str(), &frame, 1);
        }
        std::memset(&m_anime, 0, sizeof m_anime);
        const std::u16string strFrames = kw::Utf8ToUtf16((m_folder / "seq%03d.tga").string());
        std::copy(strFrames.begin(), strFrames.end(), m_anime.FilePath);
        m_anime.SceneCnt = 30, m_anime.AnimeWidth = sw, m_anime.AnimeHeight = sh;
    }

    const uint32_t m_dwFormat;
    std::filesystem::path m_folder;
    int m_nLevel = 0, m_nFlush = 0;
    int m_nWidth = 0, m_nHeight = 0;
    std::unique_ptr<CKwOutputInterfaceVac3D> m_out[4];
    CKWFrameBuffer m_clear, m_roll, m_third, m_mat;
    std::array<CKWFrameBuffer, 10> m_digits;
    VYR_SCROLL_INFO_W m_scroll {};
    VYR_ANIME_INFO_W m_anime {};
    std::function<void(int)> m_fnCycleDone;
    CLayerThreads m_layers;   // last: what they use exists before they run
};

} // namespace playoutsoak
