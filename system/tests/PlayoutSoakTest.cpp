// The playout soak in the test run: the four layers of the playout goal at
// 480i on the virtual clock for ten virtual minutes. A ticker thread sleeps
// to each field boundary and moves the virtual board's card clock there, so
// that every field is mixed; after each field it reads the OA ring of
// line 0 two fields back, by which time that field has been delivered.
//
// The test run soaks the layers driven by the rig itself and the four
// playout engines for 40 virtual seconds each: every frame new, every
// cycle's effects ended and its scene objects released, no thread left.
// The ten virtual minutes of each, which also hold the resident size to
// its bound after the first minute, run under the soak label
// (scripts/test -L soak).

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "board/core/ThreadLog.h"
#include "board/tests/PrivateRoot.h"
#include "board/tests/VirtualBoardFixture.h"
#include "platform/Allocator.h"
#include "platform/FrameBlocks.h"
#include "platform/VirtualClock.h"
#include "raster/KWWorkerPool.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/tests/PlayoutEnginesRig.h"
#include "system/tests/PlayoutSoakRig.h"

namespace {

constexpr uint32_t kNum = 60000, kDen = 1001;   // fields a second at 480i

// Objects in the current scene of an interface's channel.
int SceneObjects(CKwOutputInterfaceVac3D& o)
{
    o.Lock3DRender();
    int n = 0;
    if (CLumora3DCommon* p = o.Get3DCommon()) {
        const int nRoot = p->GetScene();
        for (int i = 0, nLayers = p->GetChildrenNum(nRoot); i < nLayers; ++i) n += p->GetChildrenNum(p->GetChild(nRoot, i));
    }
    o.Unlock3DRender();
    return n;
}

class PlayoutSoak : public CVirtualBoardTest {
protected:
    void SetUp() override
    {
        CVirtualBoardTest::SetUp();
        m_root.Open();
        UseMachineFile("[Machine]\nCardCount=1\n[Card0]\nGenlock=unlocked\n");
        g_nMioLogMode = 1;
        m_debug.Start();
        KwSetClock(&m_clock);
    }
    void TearDown() override
    {
        KwSetClock(nullptr);
        m_debug.Stop();
        g_nMioLogMode = 0;
        m_root.Close();
        CVirtualBoardTest::TearDown();
    }
    // fn on a known thread while the clock runs it to its end.
    bool Run(const std::function<void()>& fn, DWORD dwLimit)
    {
        const bool bOk = KwRunOnClockThread(m_clock, fn, dwLimit);
        EXPECT_TRUE(bOk) << m_clock.GetStallReport();
        return bOk;
    }

    // Soaks the rig's four layers for nLength virtual milliseconds.
    template <class Rig>
    void Soak(uint64_t nLength);

    CPrivateRoot m_root;
    // Only the lines the soak checks: the board's trace writes one for most
    // fields (about 1 800 a virtual minute), which kept for ten minutes
    // would be the test's own growth, counted as the program's.
    CDebugLines m_debug{"SetImageBuffer Full"};
    CKwVirtualClock m_clock;
};

} // namespace

template <class Rig>
void PlayoutSoak::Soak(uint64_t nLength)
{
    // The process gives its frames back as it frees them, as a connected
    // engine sets it; the rig's own layers make the engine's calls without
    // one.
    if constexpr (std::is_same_v<Rig, playoutsoak::CRig>) KwGiveBackFreedFrames();
    Rig rig(6);
    const uint64_t nMinute = 60000;
    // Frames freed in the last second are kept for the next ones, up to
    // 256 MB that come and go with the captions' cycles: given back before
    // each reading, which is to show what the process holds on to.
    const auto Resident = [] {
        KwFrameBlocksSetForTest(nullptr, 0);
        return playoutsoak::ResidentBytes();
    };

    // The card clock follows virtual time field by field, from the open to
    // the close; while bMeasure holds, every frame of the OA ring is read.
    std::atomic<bool> bTickerStop {false}, bTickerDone {false}, bMeasure {false};
    std::atomic<IMvSdiVideoOutputConnector*> pFill {nullptr};
    uint64_t nFrames = 0, nRepeats = 0, nMissing = 0;   // the ticker's until it ends
    uint64_t nMeasureFrom = 0, nRssMinute = 0;
    std::thread ticker(KwClockThreadBody([&] {
        CVirtualClock* pCard = VbMachine().Clock(0);
        uint64_t nCardTime = 0;
        pCard->GetTime(&nCardTime);
        uint64_t nUnit = CVirtualClock::UnitAt(nCardTime, kNum, kDen) + 1;
        uint64_t nFirstRead = 0;
        while (!bTickerStop) {
            const uint64_t nTicks = CVirtualClock::UnitStart(nUnit, kNum, kDen);
            const uint64_t nMs = (nTicks + 9999) / 10000, nNow = m_clock.Now();
            if (nMs > nNow) Sleep(DWORD(nMs - nNow));
            pCard->SetTime(std::max(nTicks, m_clock.Now() * 10000));
            if (!bMeasure) {
                nFirstRead = 0;
            } else {
                if (nFirstRead == 0) {
                    nFirstRead = nUnit + 8;
                    nMeasureFrom = m_clock.Now();
                }
                if (nUnit >= nFirstRead && nUnit % 2 == 0) {
                    CVbOutputFrame frame;
                    const uint64_t nAt = CVirtualClock::UnitStart(nUnit - 4, kNum, kDen);
                    if (VbGetOutputFrame(pFill.load(), nAt, &frame, 0) == MV_NOERROR) {
                        ++nFrames;
                        if (frame.bRepeat) ++nRepeats;
                    } else {
                        ++nMissing;
                    }
                }
                if (nRssMinute == 0 && m_clock.Now() >= nMeasureFrom + nMinute) nRssMinute = Resident();
            }
            ++nUnit;
        }
        bTickerDone = true;
    }));
    const auto endTicker = [&] {
        bTickerStop = true;
        m_clock.RunUntil([&] { return bTickerDone.load(); }, 1000);
        ticker.join();
    };

    int64_t nOpen = -1;
    if (!Run([&] { nOpen = rig.Open(m_folder); }, 60000) || nOpen != 0) {
        endTicker();
        FAIL() << "open " << nOpen;
    }
    pFill = rig.FillRing();
    // The 2D library's frame worker lives from its first large job to the
    // unload, the board queue's row copier from its first frame to the
    // close: both started now, so that the baseline holds them.
    KwForRows(2, kKwSplitPixels, [](int, int) {});
    Run([] { Sleep(200); }, 10000);
    const int nThreadsBefore = playoutsoak::ThreadCount();

    // Per layer: the scene objects its channel holds after each cycle;
    // every cycle must end where the first one did.
    std::mutex csCounts;
    std::map<int, std::vector<int>> objects;   // guarded by csCounts
    const bool bRan = pFill.load() && Run([&] {
        rig.StartLayers([&](int k) {
            const int n = SceneObjects(rig.Out(k));
            std::lock_guard lock(csCounts);
            objects[k].push_back(n);
        });
        bMeasure = true;
        Sleep(DWORD(nLength));
        bMeasure = false;
        rig.StopLayers();
    }, DWORD(nLength + 120000));
    const uint64_t nRssEnd = Resident();
    const int nThreadsAfter = playoutsoak::ThreadCount();
    Run([&] { rig.Close(); }, 60000);
    endTicker();
    ASSERT_NE(pFill.load(), nullptr);
    ASSERT_TRUE(bRan);

    // Every frame of the run went out new.
    EXPECT_GT(nFrames, nLength * 2997 / 100000 - 20);
    EXPECT_EQ(nRepeats, 0u);
    EXPECT_EQ(nMissing, 0u);
    // Every layer cycled, and every cycle's effects ended.
    for (int k = 0; k < 4; ++k) EXPECT_GT(rig.m_figures.nCycles[k], 1u) << "layer " << k;
    if constexpr (requires { rig.m_figures.nUnended; }) {
        EXPECT_EQ(rig.m_figures.nUnended, 0u);
    } else {
        // Through the engines: every cycle's on-air stage ended in 16 and
        // its Out stage in 4.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(rig.m_figures.nEnded[k], rig.m_figures.nCycles[k]) << "engine " << k;
        std::lock_guard lock(rig.m_figures.csFirst);
        EXPECT_EQ(rig.m_figures.strFirstFault, "");
    }
    EXPECT_EQ(playoutsoak::SinkRefusals().load(), 0u);
    for (const std::string& s : m_debug.Lines()) EXPECT_EQ(s.find("SetImageBuffer Full"), std::string::npos) << s;
    {
        std::lock_guard lock(csCounts);
        for (const auto& [k, counts] : objects)
            for (size_t i = 1; i < counts.size(); ++i) {
                EXPECT_EQ(counts[i], counts[0]) << "layer " << k << " cycle " << i;
            }
    }
    EXPECT_EQ(nThreadsAfter, nThreadsBefore);
    // No growth after the first minute beyond 8 MiB.
    if (nRssMinute != 0) {
        EXPECT_LE(double(nRssEnd) - double(nRssMinute), 8.0 * 1048576);
        // In the XML report (--gtest_output=xml), for the bound's margin.
        RecordProperty("ResidentGrowthKiB", std::to_string((int64_t(nRssEnd) - int64_t(nRssMinute)) / 1024));
    }
}

TEST_F(PlayoutSoak, FourLayersAt480iFortyVirtualSecondsWithoutARepeat)
{
    Soak<playoutsoak::CRig>(40000);
}

// The same line through four playout engines, each cycling its stored
// caption through Next, on air and Out.
TEST_F(PlayoutSoak, FourEnginesAt480iFortyVirtualSecondsWithoutARepeat)
{
    Soak<playoutengines::CRig>(40000);
}

// Run by its own test entry (system/output/OutputVac3D.cmake) under the
// soak label: it takes a few minutes.
TEST_F(PlayoutSoak, DISABLED_FourLayersAt480iTenVirtualMinutesWithoutARepeat)
{
    Soak<playoutsoak::CRig>(10 * 60000);
}

// Run by the soak label only.
TEST_F(PlayoutSoak, DISABLED_FourEnginesAt480iTenVirtualMinutesWithoutARepeat)
{
    Soak<playoutengines::CRig>(10 * 60000);
}
