// bench_board_soak [seconds] [4k|hd|busy|both]: the real-time virtual board
// through the board facade, the whole process pinned to two cores, for the
// given seconds per profile (60 by default; arguments beginning with "--"
// are another benchmark's and are passed over). Prints per channel the
// tick's p50/p99/max (the copy thread's tick from its start through the
// frame output), the mixer's time (from the start of the unit in which
// the virtual board composes a frame, on the board clock, to the frame's
// arrival in the OA fill ring), repeated frames and
// units that never reached the ring.
//
// Profile 4k: one board in mode 4, channel 0 with four planes in its order
// (two static full-frame captions, a 3840 x 200 band rewritten every
// frame, a full plane rewritten every fourth frame), channel 1 idle.
// Profile hd: two boards on the card, both channels of each at 1080i
// 29.97, each with the same four planes. Profile busy: the hd profile
// with each channel also running a crawl, a full-screen dissolve, a roll,
// a full-plane animation and a plane fade (target: no repeat in 600 s on
// two cores).
//
// Targets (2160p 59.94 on two cores): no repeat in 600 s, tick p99 at most
// half the 16.68 ms period, mixer p99 at most 0.7 of it.

#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/SoakSupport.h"
#include "board/core/KwMio.h"
#include "board/core/KwfbCs.h"
#include "board/core/MioSession.h"
#include "board/core/MioTpInputOutput.h"
#include "platform/Event.h"
#include "platform/Registry.h"
#include "raster/KWFrameBuffer.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VirtualClock.h"
#include "outside/vboard/VirtualMachine.h"

namespace {

using Clock = std::chrono::steady_clock;

struct CChannelFigures {
    std::vector<double> ticks;    // ms, written by the channel's copy thread only
    std::vector<double> mixes;    // ms, written by the ring watcher only
    uint64_t nRepeats = 0;
    uint64_t nMissed = 0;
};


void SetValue(HKEY hRoot, const char16_t* pszKey, const char16_t* pszValue, const std::u16string& text)
{
    HKEY hKey = nullptr;
    if (RegCreateKeyEx(hRoot, pszKey, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr) != ERROR_SUCCESS) return;
    RegSetValueEx(hKey, pszValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                  static_cast<DWORD>((text.size() + 1) * 2));
    RegCloseKey(hKey);
}


// One channel under load: its planes, its writer and its ring watcher.
class CLoadedChannel {
public:
    CLoadedChannel(CKwMio& mio, int32_t nChannel, CMioSession* pSession, int32_t nFillBit, uint32_t nUnitsPerFrame)
        : m_mio(mio), m_nChannel(nChannel), m_pSession(pSession), m_nUnitsPerFrame(nUnitsPerFrame)
    {
        const LONG w = static_cast<LONG>(pSession->m_pPlanes[0]->GetWidth());
        const LONG h = static_cast<LONG>(pSession->m_pPlanes[0]->GetHeight());
        m_nWidth = w;
        m_caption = std::make_unique<CKWFrameBuffer>(w, h, 1);
        m_band = std::make_unique<CKWFrameBuffer>(w, 200, 1);
        m_full = std::make_unique<CKWFrameBuffer>(w, h, 1);
        m_caption->ClearCol(0x80204060u);
        const int32_t order[4] = {1, 2, 3, 4};
        mio.SetComposeLayer(nChannel, order);
        for (int32_t p = 0; p < 4; ++p) mio.PlaneDispOn(nChannel, p);
        mio.CopyGfbOut(nChannel, 0, m_caption.get(), 0, 0, w, h, 0, 0, 0);
        mio.CopyGfbOut(nChannel, 1, m_caption.get(), 0, 0, w, h, 0, 0, 0);
        pSession->m_pInputOutput->GetSdiOutputConnectorByBit(static_cast<uint32_t>(nFillBit), &m_pFill);
        pSession->SetTickHookForTest([this](uint32_t nBit, uint32_t) {
            if (nBit == 0x1) m_tickStart = Clock::now();
            if (nBit == 0x100)
                m_figures.ticks.push_back(std::chrono::duration<double, std::milli>(Clock::now() - m_tickStart).count());
        });
    }
    void Start()
    {
        m_mio.Play(m_nChannel, 0);
        m_writer = std::thread([this] { Write(); });
        m_watcher = std::thread([this] { Watch(); });
    }
    void Stop()
    {
        m_bStop = true;
        if (m_writer.joinable()) m_writer.join();
        if (m_watcher.joinable()) m_watcher.join();
    }
    // After the sessions' threads are gone.
    void Print(const char* pszName, double dPeriodMs)
    {
        const CChannelFigures& f = m_figures;
        std::printf("%s: %zu ticks p50 %.3f p99 %.3f max %.3f ms (p99 %.2f of the period); mixer %zu frames p50 %.3f "
                    "p99 %.3f max %.3f ms (p99 %.2f); repeats %llu; missed %llu\n",
                    pszName, f.ticks.size(), KwPercentile(f.ticks, 0.5), KwPercentile(f.ticks, 0.99),
                    KwPercentile(f.ticks, 1.0), KwPercentile(f.ticks, 0.99) / dPeriodMs, f.mixes.size(),
                    KwPercentile(f.mixes, 0.5), KwPercentile(f.mixes, 0.99), KwPercentile(f.mixes, 1.0),
                    KwPercentile(f.mixes, 0.99) / dPeriodMs, static_cast<unsigned long long>(f.nRepeats),
                    static_cast<unsigned long long>(f.nMissed));
    }
    void RemoveHook() { m_pSession->SetTickHookForTest({}); }
    // The busy set through the facade: a Scroll 2 crawl at 2.5 pixels a
    // field with one keymask on plane 2, a full-screen dissolve (slide
    // type 14) from plane 1 over plane 0, a roll through plane 3, a full
    // plane animation on plane 1 and a fade of plane 0; false when any
    // part does not set up.
    bool AddBusySet()
    {
        const LONG w = m_nWidth, h = static_cast<LONG>(m_pSession->m_pPlanes[0]->GetHeight());
        m_item = std::make_unique<CKWFrameBuffer>(w / 3, 150, 1);
        m_item->ClearCol(0xFF3070B0u);
        m_mask = std::make_unique<CKWFrameBuffer>(w / 8, 150, 1);
        m_mask->ClearCol(0x80000000u);
        m_picture = std::make_unique<CKWFrameBuffer>(2 * w, h, 1);
        m_picture->ClearCol(0xC0408020u);
        m_strip = std::make_unique<CKWFrameBuffer>(w, 4 * h, 1);
        for (DWORD i = 0; i < m_strip->GetWidth() * m_strip->GetHeight(); ++i)
            m_strip->GetBufferDWord()[i] = 0x80000000u | (i * 2654435761u >> 8);
        const int32_t c = m_nChannel;
        bool bOk = m_mio.SetScroll2(c, 1, 1, 2.5f, 1, 0, 2, 0, 400, w, 150, 2) >= 0;
        bOk &= m_mio.ScrollSetScrollMode2(c, 1, 1) && m_mio.ScrollSetDispInterval2(c, 1, 40);
        bOk &= m_mio.ScrollSetKeymask2(c, 1, 0, m_mask.get(), 0, 400);
        for (int n = 0; n < 64; ++n) m_mio.AddScrollData2(c, 1, m_item.get(), nullptr);
        bOk &= m_mio.StartScroll2(c, 1);
        bOk &= m_mio.SetSlidePlane(c, 1, 14, 0, 1000000, 0, 0, 0, 0, 0, w, h, 1, 0, 0, 0, 0);
        bOk &= m_mio.RollSet(c, 3, 0, 1, 25, 1, 0, 0, m_picture.get(), 0, 0, w, h) && m_mio.RollPlay(c);
        bOk &= m_mio.AnimeSetBuffer(c, 1, 0, w, h, c, 1, nullptr, 0, 0, c, 1, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                    0, 0, m_strip.get(), 4, w, h, 0, 0, nullptr, 0, 0);
        bOk &= m_mio.FullFadeSet(c, 0, 1, 1000000, 0);
        return bOk;
    }

private:
    void Write()
    {
        CKwEvent* pVSync = m_mio.GetVSyncHandle(m_nChannel);
        uint32_t nFrame = 0;
        while (!m_bStop) {
            if (!pVSync || pVSync->Wait(100) != WAIT_OBJECT_0) continue;
            m_band->ClearCol(0xFF000000u | (nFrame * 0x010203u));
            m_mio.CopyGfbOut(m_nChannel, 2, m_band.get(), 0, 0, m_nWidth, 200, 0, 800, 0);
            if (nFrame % 4 == 0) {
                m_full->ClearCol(0x40000000u | (nFrame * 0x030201u & 0xFFFFFFu));
                const LONG h = static_cast<LONG>(m_full->GetHeight());
                m_mio.CopyGfbOut(m_nChannel, 3, m_full.get(), 0, 0, m_nWidth, h, 0, 0, 0);
            }
            ++nFrame;
        }
    }
    void Watch()
    {
        CVirtualClock* pClock = VbMachine().Clock(0);
        uint64_t nNow = 0;
        pClock->GetTime(&nNow);
        uint32_t nNum = 60000, nDen = 1001;
        pClock->GetUnitRate(&nNum, &nDen);
        // Frames start on units that are multiples of the units per frame.
        uint64_t nUnit = (CVirtualClock::UnitAt(nNow, nNum, nDen) / m_nUnitsPerFrame + 8) * m_nUnitsPerFrame;
        bool bStarted = false;
        while (!m_bStop) {
            const uint64_t nStart = CVirtualClock::UnitStart(nUnit, nNum, nDen);
            // The mixer composes a frame at the start of the unit before it.
            const uint64_t nMixStart = CVirtualClock::UnitStart(nUnit - 1, nNum, nDen);
            CVbOutputFrame frame;
            const HRESULT hr = VbGetOutputFrame(m_pFill, nStart, &frame, 100);
            if (hr == MV_E_TIME_OUT) continue;
            if (hr == MV_NOERROR) {
                pClock->GetTime(&nNow);
                bStarted = true;
                m_figures.mixes.push_back(nNow > nMixStart ? (nNow - nMixStart) / 1e4 : 0.0);
                if (frame.bRepeat) ++m_figures.nRepeats;
            } else if (bStarted) {
                ++m_figures.nMissed;
            }
            nUnit += m_nUnitsPerFrame;
        }
    }

    CKwMio& m_mio;
    const int32_t m_nChannel;
    CMioSession* m_pSession;
    const uint32_t m_nUnitsPerFrame;
    LONG m_nWidth = 0;
    IMvSdiVideoOutputConnector* m_pFill = nullptr;
    std::unique_ptr<CKWFrameBuffer> m_caption, m_band, m_full;
    std::unique_ptr<CKWFrameBuffer> m_item, m_mask, m_picture, m_strip;   // the busy set's
    Clock::time_point m_tickStart {};
    CChannelFigures m_figures;
    std::atomic<bool> m_bStop {false};
    std::thread m_writer;      // last: what they use exists before they run
    std::thread m_watcher;
};

int RunProfile(bool b4K, bool bBusy, int nSeconds)
{
    VbLoadMachine("");
    // In HD both logical boards share the card, each with half its outputs.
    const char16_t* pszKey = u"SOFTWARE\\OVRIN\\KwMio";
    SetValue(HKEY_CURRENT_USER, pszKey, u"AssignBoardCount", u"2");
    SetValue(HKEY_CURRENT_USER, pszKey, u"AssignMode1", u"7,7,3,4,5,6,0,0,0,0,0,0");
    SetValue(HKEY_CURRENT_USER, pszKey, u"AssignMode2", u"7,7,0,0,0,0,3,4,5,6,0,0");
    auto pMio = std::make_unique<CKwMio>();
    bool bReady = pMio->Initialize(b4K ? 4 : 0);
    // The threads start once the measuring hooks are in place.
    for (CMioBase* pBoard : pMio->m_pBoards)
        if (pBoard) pBoard->m_bSessionThreads = false;
    if (!bReady || !pMio->Setup(b4K ? 4 : 1, b4K ? 4 : 1, u"soak")) {
        std::fprintf(stderr, "bench_board_soak: the board did not set up\n");
        return 1;
    }
    const double dPeriodMs = b4K ? 1001.0 / 60.0 : 1001.0 / 30.0;
    std::vector<std::pair<std::string, std::unique_ptr<CLoadedChannel>>> channels;
    for (int32_t b = 0; b < 2; ++b) {
        CMioBase* pBoard = pMio->m_pBoards[b];
        if (!pBoard) continue;
        for (int32_t c = 0; c < 2; ++c) {
            if (b4K && c == 1) continue;   // the idle channel
            CMioSession* pSession = pBoard->GetSession(c);
            const size_t nRecord = static_cast<size_t>(c);
            if (!pSession || nRecord >= pBoard->m_outputPorts.size()) continue;
            const OUTPUT_PORT_ST& out = pBoard->m_outputPorts[nRecord];
            const int32_t nFill = b4K ? out.uhdFill : out.fill;
            auto p = std::make_unique<CLoadedChannel>(*pMio, b * 2 + c, pSession, nFill, b4K ? 1 : 2);
            if (bBusy && !p->AddBusySet()) {
                std::fprintf(stderr, "bench_board_soak: the busy set did not set up on channel %d\n", b * 2 + c);
                return 1;
            }
            channels.emplace_back("board " + std::to_string(b) + " channel " + std::to_string(c), std::move(p));
        }
    }
    VbMachine().Clock(0)->StartRealTime();
    for (CMioBase* pBoard : pMio->m_pBoards)
        for (int32_t c = 0; pBoard && c < 2; ++c)
            if (CMioSession* pSession = pBoard->GetSession(c)) pSession->StartThreads();
    for (auto& [name, p] : channels) p->Start();
    std::this_thread::sleep_for(std::chrono::seconds(nSeconds));
    for (auto& [name, p] : channels) p->Stop();
    for (auto& [name, p] : channels) p->RemoveHook();
    // The sessions' threads are joined here, so the figures are still.
    pMio.reset();
    VbMachine().Clock(0)->Stop();
    std::printf("== profile %s, %d s\n", b4K ? "4k (2160p 59.94)" : bBusy ? "busy (1080i 29.97)" : "hd (1080i 29.97)",
                nSeconds);
    for (auto& [name, p] : channels) p->Print(name.c_str(), dPeriodMs);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    int nSeconds = 60;
    std::string strProfile = "both";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--", 0) == 0) continue;
        if (a == "4k" || a == "hd" || a == "busy" || a == "both") strProfile = a;
        else if (std::atoi(a.c_str()) > 0) nSeconds = std::atoi(a.c_str());
    }
    if (!KwPinToTwoCores()) std::fprintf(stderr, "bench_board_soak: cannot pin\n");
    // A registry and a root of its own, so that the operator's board
    // assignment and logs are left alone.
    char szTemplate[] = "/tmp/board-soak-XXXXXX";
    if (!mkdtemp(szTemplate)) return 1;
    const std::string strRoot = szTemplate;
    setenv("KW_ROOT", (strRoot + "/root").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (strRoot + "/config").c_str(), 1);
    setenv("KW_VBOARD", (strRoot + "/missing.ini").c_str(), 1);
    SetValue(HKEY_LOCAL_MACHINE, u"SOFTWARE\\OVRIN\\KwXMio", u"LogMode", u"0");
    int nResult = 0;
    if (strProfile == "4k" || strProfile == "both") nResult |= RunProfile(true, false, nSeconds);
    if (strProfile == "hd" || strProfile == "both") nResult |= RunProfile(false, false, nSeconds);
    if (strProfile == "busy") nResult |= RunProfile(false, true, nSeconds);
    std::filesystem::remove_all(strRoot);
    return nResult;
}
