// The playout soak through the engines in the test run: four engines on the
// board-3D device at 480i, a main engine and three sub lines, each cycling
// its stored caption through Next, on air and Out twice; every cycle must
// end with the on-air play waiting (16) and the Out play ended (4).
//
// On the virtual clock, as the soak runs: a ticker thread sleeps to each
// field boundary and moves the card clock there, so that the engines' polls
// and the board's fields take their virtual time and no real time.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "board/core/ThreadLog.h"
#include "board/tests/PrivateRoot.h"
#include "board/tests/VirtualBoardFixture.h"
#include "platform/VirtualClock.h"
#include "system/tests/PlayoutEnginesRig.h"

namespace {

constexpr uint64_t kCycles = 2;   // per engine
constexpr uint32_t kNum = 60000, kDen = 1001;   // fields a second at 480i

class PlayoutEngines : public CVirtualBoardTest {
protected:
    void SetUp() override
    {
        CVirtualBoardTest::SetUp();
        m_root.Open();
        UseMachineFile("[Machine]\nCardCount=1\n[Card0]\nGenlock=unlocked\n");
        g_nMioLogMode = 1;
        m_debug.Start();
        KwSetClock(&m_clock);
        m_ticker = std::thread(KwClockThreadBody([this] { Tick(); }));
    }
    void TearDown() override
    {
        m_bTickerStop = true;
        m_clock.RunUntil([this] { return m_bTickerDone.load(); }, 1000);
        m_ticker.join();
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

    // The card clock follows virtual time field by field.
    void Tick()
    {
        CVirtualClock* pCard = VbMachine().Clock(0);
        uint64_t nCardTime = 0;
        pCard->GetTime(&nCardTime);
        for (uint64_t nUnit = CVirtualClock::UnitAt(nCardTime, kNum, kDen) + 1; !m_bTickerStop; ++nUnit) {
            const uint64_t nTicks = CVirtualClock::UnitStart(nUnit, kNum, kDen);
            const uint64_t nMs = (nTicks + 9999) / 10000, nNow = m_clock.Now();
            if (nMs > nNow) Sleep(DWORD(nMs - nNow));
            pCard->SetTime(std::max(nTicks, m_clock.Now() * 10000));
        }
        m_bTickerDone = true;
    }

    CPrivateRoot m_root;
    CDebugLines m_debug;
    CKwVirtualClock m_clock;
    std::atomic<bool> m_bTickerStop {false}, m_bTickerDone {false};
    std::thread m_ticker;
};

} // namespace

TEST_F(PlayoutEngines, FourEnginesAt480iEndEveryCycleWaitingAndOut)
{
    playoutengines::CRig rig(6);
    int64_t nOpen = -1;
    // The engines disconnect on a known thread, the clock running them.
    if (!Run([&] { nOpen = rig.Open(m_folder); }, 60000) || nOpen != 0 || rig.Width() != 720) {
        Run([&] { rig.Close(); }, 60000);
        FAIL() << "open " << nOpen << ", width " << rig.Width();
    }

    std::mutex csDone;
    uint64_t done[4] = {};   // guarded by csDone
    const auto allDone = [&] {
        std::lock_guard lock(csDone);
        return std::all_of(std::begin(done), std::end(done), [](uint64_t n) { return n >= kCycles; });
    };
    rig.StartLayers([&](int k) {
        std::lock_guard lock(csDone);
        ++done[k];
    });
    // A bound for a stuck stage, far above the virtual seconds two cycles
    // take.
    const bool bCycled = m_clock.RunUntil(allDone, 120000);
    {
        std::lock_guard lock(csDone);
        EXPECT_TRUE(bCycled) << "cycles " << done[0] << " " << done[1] << " " << done[2] << " " << done[3] << "\n"
                             << m_clock.GetStallReport();
    }
    Run([&] { rig.Close(); }, 60000);

    {
        std::lock_guard lock(rig.m_figures.csFirst);
        EXPECT_EQ(rig.m_figures.strFirstFault, "");
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_GE(rig.m_figures.nCycles[k].load(), kCycles) << "engine " << k;
        EXPECT_EQ(rig.m_figures.nEnded[k].load(), rig.m_figures.nCycles[k].load()) << "engine " << k;
    }
    EXPECT_EQ(playoutsoak::SinkRefusals().load(), 0u);
    for (const std::string& s : m_debug.Lines()) EXPECT_EQ(s.find("SetImageBuffer Full"), std::string::npos) << s;
}
