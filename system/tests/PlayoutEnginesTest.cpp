// The playout soak through the engines in the test run: four engines on the
// board-3D device at 480i, a main engine and three sub lines, each cycling
// its stored caption through Next, on air and Out twice; every cycle must
// end with the on-air play waiting (16) and the Out play ended (4).
//
// On the board's clock in real time: on the virtual clock the main engine's
// connect stalls where its output thread blocks natively (the board-3D
// output's open).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "board/core/ThreadLog.h"
#include "board/tests/PrivateRoot.h"
#include "board/tests/VirtualBoardFixture.h"
#include "system/tests/PlayoutEnginesRig.h"

namespace {

constexpr uint64_t kCycles = 2;   // per engine

class PlayoutEngines : public CVirtualBoardTest {
protected:
    void SetUp() override
    {
        CVirtualBoardTest::SetUp();
        m_root.Open();
        UseMachineFile("[Machine]\nCardCount=1\n[Card0]\nGenlock=unlocked\n");
        g_nMioLogMode = 1;
        m_debug.Start();
        VbMachine().Clock(0)->StartRealTime();
    }
    void TearDown() override
    {
        VbMachine().Clock(0)->Stop();
        m_debug.Stop();
        g_nMioLogMode = 0;
        m_root.Close();
        CVirtualBoardTest::TearDown();
    }

    CPrivateRoot m_root;
    CDebugLines m_debug;
};

} // namespace

TEST_F(PlayoutEngines, FourEnginesAt480iEndEveryCycleWaitingAndOut)
{
    playoutengines::CRig rig(6);
    ASSERT_EQ(rig.Open(m_folder), 0);
    ASSERT_EQ(rig.Width(), 720);

    std::mutex csDone;
    std::condition_variable cvDone;
    uint64_t done[4] = {};   // guarded by csDone
    rig.StartLayers([&](int k) {
        std::lock_guard lock(csDone);
        ++done[k];
        cvDone.notify_all();
    });
    {
        // A bound for a stuck stage, far above the few seconds two cycles take.
        std::unique_lock lock(csDone);
        EXPECT_TRUE(cvDone.wait_for(lock, std::chrono::seconds(60), [&] {
            return std::all_of(std::begin(done), std::end(done), [](uint64_t n) { return n >= kCycles; });
        })) << "cycles " << done[0] << " " << done[1] << " " << done[2] << " " << done[3];
    }
    rig.Close();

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
