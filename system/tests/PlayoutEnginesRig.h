#pragma once
// The playout soak through the engines, shared by its test (480i on the
// virtual clock) and bench_playout_soak_engines (4K on the real clock): four
// playout engines on the board-3D device, one line of four layers (a main
// engine and three sub lines), the software renderer drawing into the
// board, each engine cycling one stored caption through Next, on air and
// Out as the operator's program drives it:
//
//   engine 0  a long roll (".SCD")
//   engine 1  a lower third, wiped in and faded out (a still with effects)
//   engine 2  a 30-frame image sequence (".AND")
//   engine 3  a still, cut in and cleared at once
//
// The captions are written into a folder by the system's own writers and
// loaded from there every cycle. A cycle counts as ended when its on-air
// play ended in the wait status (16) and its Out play in the end status (4).

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Clock.h"
#include "platform/ClockWait.h"
#include "platform/CodePage.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"
#include "system/base/VyrFiles.h"
#include "system/playout/KwVideo.h"
#include "system/tests/PlayoutSoakRig.h"

namespace playoutengines {

using V = CKwVideo;

struct CEngineFigures {
    std::atomic<uint64_t> nCycles[4] = {};
    std::atomic<uint64_t> nEnded[4] = {};   // on air ended in 16, Out in 4
    // The first cycle that did not end so: its engine, step and status.
    std::mutex csFirst;
    std::string strFirstFault;   // guarded by csFirst
};

class CRig {
public:
    // dwFormat 6 (480i) or 7 (2160p); the caller has loaded the machine
    // and installed the clock.
    explicit CRig(uint32_t dwFormat) : m_dwFormat(dwFormat) {}
    ~CRig() { Close(); }

    // Writes the captions into the folder and connects the four engines;
    // answers 0 or the first connect's error.
    int64_t Open(const std::filesystem::path& folder)
    {
        m_folder = folder;
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        CKwSoftRender::Register();
        KwSetTR57ImageSink(&playoutsoak::BoardSink);
        // The renderer hands frames over while the main engine connects:
        // the sink knows before the size the output gives the board's 3D
        // queue (2160p at 4K, 1080 below it; the board converts).
        playoutsoak::SinkWidth() = m_dwFormat == 7 ? 3840 : 1920;
        playoutsoak::SinkHeight() = m_dwFormat == 7 ? 2160 : 1080;
        const DWORD dwOption = m_dwFormat | 0x40;
        const KwVacNewMioFn pfnBefore = g_pfnKwVacNewMio;
        g_pfnKwVacNewMio = &playoutsoak::NewWatchedMio;
        int64_t n = m_engines[0].Connect(V::deviceBoard3D, dwOption, 0x41001, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr);
        g_pfnKwVacNewMio = pfnBefore;
        if (n != SUCCESS_KWVIDEO) return n;
        for (int k = 1; k < 4; ++k)
            if ((n = m_engines[k].Connect(V::deviceMultiChannelSub, dwOption, 0x41001 | DWORD(k) << 8, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, &m_engines[0])) != SUCCESS_KWVIDEO)
                return n;
        CKwOutputInterface* pMain = m_engines[0].GetOutputInterface();
        m_nWidth = playoutsoak::SinkWidth();
        m_nHeight = playoutsoak::SinkHeight();
        m_nCaptionWidth = pMain->GetOutputWidth();
        m_nCaptionHeight = pMain->GetOutputHeight();
        if (m_dwFormat == 7 && (pMain->GetOutputWidth() != m_nWidth || pMain->GetOutputHeight() != m_nHeight)) return -1;
        // Every channel draws at the 3D queue's size and goes to the board:
        // neither is part of the outputs' set-up with this renderer.
        CLumora3DRender* pRender = pMain->Get3DRender();
        for (auto& e : m_engines) {
            CKwOutputInterface* pIf = e.GetOutputInterface();
            pIf->Lock3DRender();
            pRender->SetViewport(0, 0, m_nWidth, m_nHeight);
            pRender->SetChannelOutput(pIf->GetRenderChannel(), 1);
            pIf->Unlock3DRender();
        }
        return WriteCaptions() ? 0 : -1;
    }

    V& Engine(int k) { return m_engines[size_t(k)]; }
    // Engine k's output: the board-3D interface the engine made.
    CKwOutputInterfaceVac3D& Out(int k)
    {
        return static_cast<CKwOutputInterfaceVac3D&>(*m_engines[size_t(k)].GetOutputInterface());
    }
    // The OA fill ring of line 0 (the 4K fill at 2160p); null without one.
    IMvSdiVideoOutputConnector* FillRing() const
    {
        CKwMio* pMio = playoutsoak::LastMio();
        CMioBase* pBoard = pMio ? pMio->m_pBoards[0] : nullptr;
        CMioSession* pSession = pBoard ? pBoard->GetSession(0) : nullptr;
        if (!pSession || pBoard->m_outputPorts.empty()) return nullptr;
        const OUTPUT_PORT_ST& out = pBoard->m_outputPorts[0];
        IMvSdiVideoOutputConnector* pFill = nullptr;
        const uint32_t nBit = uint32_t(m_dwFormat == 7 ? out.uhdFill : out.fill);
        if (pSession->m_pInputOutput->GetSdiOutputConnectorByBit(nBit, &pFill) != MV_NOERROR) return nullptr;
        return pFill;
    }
    // The line's size, which the captions are made at.
    int Width() const { return m_nCaptionWidth; }
    int Height() const { return m_nHeight; }

    // fnCycleDone(engine) runs after each cycle on the engine's thread.
    void StartLayers(std::function<void(int)> fnCycleDone = {})
    {
        m_fnCycleDone = std::move(fnCycleDone);
        m_layers.Start([this](int k) {
            const bool bEnded = RunCycle(k);
            ++m_figures.nCycles[k];
            if (bEnded) ++m_figures.nEnded[k];
            if (m_fnCycleDone) m_fnCycleDone(k);
        });
    }
    void StopLayers() { m_layers.Stop(); }

    // Sub lines first: they share the main engine's interface.
    void Close()
    {
        StopLayers();
        for (int k = 3; k >= 0; --k)
            if (m_engines[size_t(k)].GetOutputDevice() != V::deviceNon) m_engines[size_t(k)].Disconnect();
        KwSetTR57ImageSink(nullptr);
        KwSetSoftOutputRenderer(nullptr);
        playoutsoak::LastMio() = nullptr;
    }

    CEngineFigures m_figures;

private:
    static constexpr const char* kNames[4] = {"ROLL", "THIRD", "SEQ", "STILL"};

    std::u16string Path(const std::string& strName) const { return kw::Utf8ToUtf16((m_folder / strName).string()); }
    // The caption's size code: the output's own, so that nothing is
    // converted on load.
    int SizeCode() const { return m_dwFormat == 7 ? 4 : 0; }
    std::string Suffix() const { return m_dwFormat == 7 ? "-4K" : ""; }
    std::string RollSuffix() const { return (m_dwFormat == 7 ? "-4K" : "-") + std::string("VR"); }

    bool SavePicture(const std::string& strName, const CKWFrameBuffer& fb) const
    {
        return CKWTargaImage().SaveImage(Path(strName).c_str(), const_cast<CKWFrameBuffer*>(&fb), 1) == 0;
    }

    bool WriteCaptions()
    {
        const int w = m_nCaptionWidth, h = m_nCaptionHeight;
        for (int k = 0; k < 4; ++k) {
            std::memset(&m_events[size_t(k)], 0, sizeof(VYR_EVENT_INFO_W));
            m_events[size_t(k)].Use = 1;
            m_events[size_t(k)].SizeCode = SizeCode();
        }
        const auto name = [&](int k, const char* pszExt) {
            const std::u16string s = kw::Utf8ToUtf16(std::string(kNames[k]) + pszExt);
            std::copy(s.begin(), s.end(), m_events[size_t(k)].FileName);
        };

        // The roll: twice the frame's height of stripes, so that every
        // frame of it differs, rolled up from below the screen about a
        // sixtieth of the height a field.
        name(0, ".SCD");
        m_events[0].InEffect.Type = 1;
        m_events[0].OutEffect.Type = 9;
        VYR_SCROLL_INFO_W scroll;
        std::memset(&scroll, 0, sizeof scroll);
        scroll.RollDir = 1;
        scroll.RollStep = std::max(10, h / 60 * 10);
        scroll.RollStartMode = 1;
        scroll.RollWidth = w;
        scroll.RollHeight = 2 * h;
        CKWFrameBuffer roll(w, 2 * h, 1);
        roll.ClearCol(0);
        for (int y = 0; y < 2 * h; ++y)
            if ((y / 40) % 2 == 0)
                for (int x = w / 8; x < w - w / 8; ++x) roll.GetBufferDWord()[size_t(y) * size_t(w) + size_t(x)] = 0xFFE0E0E0u;
        if (CVyrFiles::SaveScrollInfo(Path("ROLL.SCD").c_str(), &scroll) != 1 || !SavePicture("ROLL" + RollSuffix() + ".TGA", roll))
            return false;

        // The lower third: a band wiped in and faded out.
        name(1, ".TGA");
        m_events[1].InEffect.Type = 3, m_events[1].InEffect.Pattern = 1, m_events[1].InEffect.Speed = 15;
        m_events[1].OutEffect.Type = 4, m_events[1].OutEffect.Speed = 15;
        CKWFrameBuffer third(w, h, 1);
        third.ClearCol(0);
        CKWFrameBuffer band = playoutsoak::Solid(w * 3 / 4, h / 6, 0xE0203080u);
        third.FbCopy(&band, 0, 0, w * 3 / 4, h / 6, w / 8, h * 3 / 4, 0);
        if (!SavePicture("THIRD" + Suffix() + ".TGA", third)) return false;

        // The sequence: 30 numbered frames of up to 1920 x 1080 played
        // once, over a clear base picture.
        name(2, ".AND");
        m_events[2].InEffect.Type = 1;
        m_events[2].OutEffect.Type = 9;
        const int sw = std::min(1920, w), sh = std::min(1080, h);
        for (int n = 0; n < 30; ++n) {
            CKWFrameBuffer frame(sw, sh, 1);
            frame.ClearCol(0);
            CKWFrameBuffer mark = playoutsoak::Solid(sw / 4, sh / 4, 0xFF000000u | DWORD(0x080402 * (n + 1)));
            frame.FbCopy(&mark, 0, 0, sw / 4, sh / 4, (sw * 3 / 4) * n / 30, sh / 3, 0);
            char sz[32];
            std::snprintf(sz, sizeof sz, "SEQF%03d.TGA", n);
            if (!SavePicture(sz, frame)) return false;
        }
        CKWFrameBuffer clear(w, h, 1);
        clear.ClearCol(0);
        if (!SavePicture("SEQ" + Suffix() + ".TGA", clear) || !SavePicture("SEQ-Anime.TGA", clear) ||
            !WriteSequence(sw, sh))
            return false;

        // The still: a corner logo, cut in and cleared at once.
        name(3, ".TGA");
        m_events[3].InEffect.Type = 1;
        m_events[3].OutEffect.Type = 9;
        CKWFrameBuffer still(w, h, 1);
        still.ClearCol(0);
        CKWFrameBuffer logo = playoutsoak::Solid(w / 8, h / 8, 0xFFC04020u);
        still.FbCopy(&logo, 0, 0, w / 8, h / 8, w - w / 4, h / 10, 0);
        if (!SavePicture("STILL" + Suffix() + ".TGA", still)) return false;

        for (int k = 0; k < 4; ++k)
            if (CVyrFiles::SaveEventInfo(Path(std::string(kNames[k]) + ".DAT").c_str(), &m_events[size_t(k)]) != 1)
                return false;
        return true;
    }

    // The animation list in its stored layout (the marker -1, the
    // 260-byte picture name, the count, the records): the system library
    // has no writer of its own for it.
    bool WriteSequence(int sw, int sh) const
    {
        struct {
            int32_t nMarker = -1;
            char szImage[260] = {};
            int32_t nCount = 1;
            VYR_ANIME_INFO item {};
        } file;
        const std::string strFrames = (m_folder / "SEQF%03d.TGA").string();
        if (strFrames.size() >= sizeof file.item.FilePath) return false;
        std::memcpy(file.item.FilePath, strFrames.c_str(), strFrames.size());
        file.item.SceneCnt = 30, file.item.AnimeWidth = sw, file.item.AnimeHeight = sh;
        file.item.LoopCnt = 1;
        CFile f;
        if (CVyrFiles::FileOpenW(&f, Path("SEQ.AND").c_str()) != 1) return false;
        const int bOk = CVyrFiles::FileWrite(&f, &file, UINT(sizeof file));
        CVyrFiles::FileClose(&f);
        return bOk == 1;
    }

    // The engine answers its statuses when asked: polled about once a
    // field, as the operator's program polls them.
    static void Poll() { Sleep(10); }

    void Fault(int k, const char* pszStep, int nStatus)
    {
        std::lock_guard lock(m_figures.csFirst);
        if (m_figures.strFirstFault.empty())
            m_figures.strFirstFault = std::string(kNames[k]) + ": " + pszStep + " " + std::to_string(nStatus);
    }

    // One cycle of engine k; true when it ended in 16 and 4.
    bool RunCycle(int k)
    {
        V& v = m_engines[size_t(k)];
        const std::u16string strDat = Path(std::string(kNames[k]) + ".DAT");
        if (const int64_t n = v.NextLoad(&m_events[size_t(k)], strDat.c_str()); n != SUCCESS_KWVIDEO)
            return Fault(k, "NextLoad", int(n)), Recover(v), false;
        V::NextStatus nNext;
        while ((nNext = v.NextCheckStatus()) == V::statusLoading) Poll();
        if (nNext != V::statusLoaded) return Fault(k, "loaded", nNext), Recover(v), false;
        if (const int64_t n = v.OASet(); n != SUCCESS_KWVIDEO) return Fault(k, "OASet", int(n)), Recover(v), false;
        if (const int64_t n = v.OAEffectSet(); n != SUCCESS_KWVIDEO)
            return Fault(k, "OAEffectSet", int(n)), Recover(v), false;
        V::OAStatus nOA;
        while ((nOA = v.OACheckStatus()) == V::statusOAEffSetting) Poll();
        if (nOA != V::statusOAEffSet) return Fault(k, "effect set", nOA), Recover(v), false;
        if (const int64_t n = v.OAPlay(1); n != SUCCESS_KWVIDEO) return Fault(k, "OAPlay", int(n)), Recover(v), false;
        while ((nOA = v.OACheckStatus()) == V::statusOAPlay || nOA == V::statusOAAction || nOA == V::statusOATake) {
            if (nOA == V::statusOATake) v.OATake(V::takeOK);
            Poll();
        }
        if (nOA != V::statusOAWait) return Fault(k, "on air", nOA), Recover(v), false;
        if (const int64_t n = v.OAOutSet(); n != SUCCESS_KWVIDEO) return Fault(k, "OAOutSet", int(n)), Recover(v), false;
        if (const int64_t n = v.OutPlay(); n != SUCCESS_KWVIDEO) return Fault(k, "OutPlay", int(n)), Recover(v), false;
        V::OutStatus nOut;
        while ((nOut = v.OutCheckStatus()) == V::statusOutPlay || nOut == V::statusOutTake || nOut == V::statusOutSet) {
            if (nOut == V::statusOutTake) v.OATake(V::takeOK);
            Poll();
        }
        const bool bEnded = nOut == V::statusOutEnd;
        if (!bEnded) Fault(k, "Out", nOut);
        Recover(v);
        return bEnded;
    }
    // Back to clear stages for the next cycle, whatever this one reached.
    static void Recover(V& v)
    {
        v.NextCancel();
        v.NextClear();
        v.OutClear();
        v.OAClear();
    }

    const uint32_t m_dwFormat;
    std::filesystem::path m_folder;
    int m_nWidth = 0, m_nHeight = 0;   // the 3D queue's
    int m_nCaptionWidth = 0, m_nCaptionHeight = 0;
    std::array<V, 4> m_engines;
    std::array<VYR_EVENT_INFO_W, 4> m_events {};
    std::function<void(int)> m_fnCycleDone;
    playoutsoak::CLayerThreads m_layers;   // last: what they use exists before they run
};

} // namespace playoutengines
