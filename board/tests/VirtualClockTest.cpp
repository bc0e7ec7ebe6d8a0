#include <atomic>
#include <chrono>
#include <thread>

#include "board/tests/VirtualBoardFixture.h"
#include "platform/Event.h"

class VirtualClock : public CVirtualBoardTest {};

TEST_F(VirtualClock, UnitBoundariesRoundUp)
{
    // 1080i 29.97: a field lasts 166833 1/3 ticks.
    const struct { uint64_t nUnit; uint32_t num, den; uint64_t nStart; } cases[] = {
        {0, 60000, 1001, 0},
        {1, 60000, 1001, 166834},
        {3, 60000, 1001, 500500},
        {60, 60000, 1001, 10010000},
        {1, 50, 1, 200000},
        {1, 30000, 1001, 333667},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nUnit);
        EXPECT_EQ(CVirtualClock::UnitStart(c.nUnit, c.num, c.den), c.nStart);
        EXPECT_EQ(CVirtualClock::UnitAt(c.nStart, c.num, c.den), c.nUnit);
        if (c.nStart) {
            EXPECT_EQ(CVirtualClock::UnitAt(c.nStart - 1, c.num, c.den), c.nUnit - 1);
        }
    }
}

TEST_F(VirtualClock, ManualClockRaisesOneEventPerUnit)
{
    CVirtualClock* pClock = Clock();
    pClock->SetUnitRate(60000, 1001);
    CKwEvent ev;
    ASSERT_EQ(pClock->RequestEventAtEachUnit(&ev), MV_NOERROR);
    const uint64_t nBefore = pClock->UnitEventCount();

    pClock->Advance(10010000);   // 1,001 ms
    EXPECT_EQ(pClock->UnitEventCount() - nBefore, 60u);
    EXPECT_EQ(ev.Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(ev.Wait(0), WAIT_TIMEOUT);

    // Within a unit nothing is raised; the boundary raises one.
    pClock->Advance(1);
    EXPECT_EQ(pClock->UnitEventCount() - nBefore, 60u);
    EXPECT_EQ(ev.Wait(0), WAIT_TIMEOUT);
    pClock->StepUnits(1);
    uint64_t nTime = 0;
    pClock->GetTime(&nTime);
    EXPECT_EQ(nTime, CVirtualClock::UnitStart(61, 60000, 1001));
    EXPECT_EQ(ev.Wait(0), WAIT_OBJECT_0);

    // A jump back raises nothing and time reads back as set.
    pClock->SetTime(1000);
    pClock->GetTime(&nTime);
    EXPECT_EQ(nTime, 1000u);
    EXPECT_EQ(pClock->UnitEventCount() - nBefore, 61u);
    EXPECT_EQ(ev.Wait(0), WAIT_TIMEOUT);

    pClock->RequestEventAtEachUnit(nullptr);
    pClock->StepUnits(1);
    EXPECT_EQ(ev.Wait(0), WAIT_TIMEOUT);
}

TEST_F(VirtualClock, RealTimeClockRunsAtTheUnitRate)
{
    CVirtualClock* pClock = Clock();
    pClock->SetUnitRate(60000, 1001);
    CKwEvent ev;
    pClock->RequestEventAtEachUnit(&ev);
    uint64_t nStart = 0, nEnd = 0;
    pClock->GetTime(&nStart);
    const uint64_t nEventsBefore = pClock->UnitEventCount();
    const auto t0 = std::chrono::steady_clock::now();
    pClock->StartRealTime();
    EXPECT_TRUE(pClock->IsRealTime());
    // Waiting on the events is the behaviour under test: about 59.94 a
    // second, each wait bounded. The event resets as it wakes its waiter,
    // so units that come while a busy machine keeps this thread off its
    // core wake it once: the wakes are counted over half a second, or for
    // as long as twenty take, at most five seconds.
    int nWakes = 0;
    for (;;) {
        const auto elapsed = std::chrono::steady_clock::now() - t0;
        if (elapsed >= std::chrono::seconds(5) || (elapsed >= std::chrono::milliseconds(500) && nWakes >= 20)) break;
        if (ev.Wait(100) == WAIT_OBJECT_0) ++nWakes;
    }
    pClock->Stop();
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    pClock->GetTime(&nEnd);
    const double dUnits = static_cast<double>(pClock->UnitEventCount() - nEventsBefore);
    EXPECT_NEAR(dUnits / dSeconds, 59.94, 4.0);
    EXPECT_GE(nWakes, 20);
    EXPECT_NEAR(static_cast<double>(nEnd - nStart) / 1e7, dSeconds, 0.05);
    EXPECT_FALSE(pClock->IsRealTime());
    // Stopped: time stands.
    uint64_t nLater = 0;
    pClock->GetTime(&nLater);
    EXPECT_EQ(nLater, nEnd);
    pClock->RequestEventAtEachUnit(nullptr);
}

TEST_F(VirtualClock, EventRequestsRaceWithTheTimer)
{
    // Requests and cancels from another thread while units pass must not
    // tear the event list (a fault shows under the thread sanitizers).
    CVirtualClock* pClock = Clock();
    CKwEvent ev;
    std::atomic<bool> bStop {false};
    std::thread requester([&] {
        while (!bStop) {
            pClock->RequestEventAtEachUnit(&ev);
            pClock->RequestEventAtEachUnit(nullptr);
        }
    });
    for (int i = 0; i < 20000; ++i) pClock->StepUnits(1);
    bStop = true;
    requester.join();
    EXPECT_GE(pClock->UnitEventCount(), 20000u);
}
