// The ten counters on the virtual clock: counting up, down and through the
// time of day, the limits, the invalid-index answers, the board clock as
// the source and a clock reading taken before a start.

#include "system/output/CounterCtrl.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/VirtualClock.h"
#include "system/output/PlumoVac.h"
#include "system/tests/BoardLayerFixture.h"

using ovrin::plumo::CCounterCtrl;
using ovrin::plumo::CPlumoVac;

namespace {

class CounterCtrl : public ::testing::Test {
protected:
    // The clock is a member of the fixture but is installed globally, so TearDown must remove it
    // before the member is destroyed.
    void SetUp() override { KwSetClock(&m_clock); }
    void TearDown() override { KwSetClock(nullptr); }
    // GetNowTime works from the clock reading it is given, so this passes a fresh one.
    uint64_t Now(int i) { return m_counter.GetNowTime(i, m_counter.GetSystemTime()); }

    CKwVirtualClock m_clock;
    CCounterCtrl m_counter;
};

class CounterOnBoard : public CBoardLayerTest {};

} // namespace

TEST_F(CounterOnBoard, CountersRunOnTheBoardsClock)
{
    CCounterCtrl counter;
    counter.SetVac(&m_layer);
    counter.SetType(0, 1);
    counter.SetNowTime(0, 10000);
    // Moving the clock before the start gives a start stamp other than 0, so the test can tell
    // time since the start from the plain clock value.
    Clock()->Advance(5000ULL * 10000);
    ASSERT_EQ(counter.GetSystemTime(), m_layer.GetTimeClockMili(0));
    ASSERT_TRUE(counter.Start(0));
    Clock()->Advance(4000ULL * 10000);   // 100-ns ticks
    EXPECT_EQ(counter.GetNowTime(0, counter.GetSystemTime()), 6000u);
    // Now 12000 ms have passed against a base of 10000; the countdown must stop at 0 and not wrap
    // round as an unsigned value.
    Clock()->Advance(8000ULL * 10000);
    EXPECT_EQ(counter.GetNowTime(0, counter.GetSystemTime()), 0u);
}

TEST_F(CounterCtrl, CountersRunOnTheClockWithinTheirLimits)
{
    // An upper limit of 0 means none, as the first row shows with 500 + 12000 = 12500. When the
    // limits cross, the lower is applied first and the upper last: 1000 is raised to 9000 and then
    // cut to 5000. Type 7 leaves out the base of 5000.
    const struct { const char* what; int type; uint64_t base, lower, upper, after; uint64_t want; } cases[] = {
        {"count up", 0, 500, 0, 0, 12000, 12500},
        {"count up to its upper limit", 0, 500, 0, 10000, 12000, 10000},
        {"countdown past zero", 1, 10000, 0, 0, 12000, 0},
        {"countdown held at its lower limit", 1, 10000, 3000, 0, 12000, 3000},
        {"countdown on its way", 1, 10000, 0, 0, 4000, 6000},
        {"lower limit above the upper: the upper wins", 0, 0, 9000, 5000, 1000, 5000},
        {"another type counts the time alone", 7, 5000, 0, 0, 1500, 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share counter 4, so the state left by the row before has to go first.
        m_counter.Reset(4);
        ASSERT_TRUE(m_counter.SetType(4, c.type));
        ASSERT_TRUE(m_counter.SetNowTime(4, c.base));
        ASSERT_TRUE(m_counter.SetLimitLower(4, c.lower));
        ASSERT_TRUE(m_counter.SetLimitUpper(4, c.upper));
        ASSERT_TRUE(m_counter.Start(4));
        ASSERT_TRUE(m_clock.RunFor(DWORD(c.after)));
        EXPECT_EQ(Now(4), c.want);
        ASSERT_TRUE(m_counter.Stop(4));
        // The reading 0 is passed on purpose: a stopped counter answers from its stored value and
        // does not use the reading.
        EXPECT_EQ(m_counter.GetNowTime(4, 0), c.want) << "a stopped counter keeps its value";
    }
}

TEST_F(CounterCtrl, TimeOfDayStartsFromTheLocalTimeAndWrapsAtMidnight)
{
    SYSTEMTIME t{};
    // One second after 23:59:59.500 the day has turned, and 500 ms of the new day are left.
    t.wYear = 2026, t.wMonth = 3, t.wDay = 1, t.wHour = 23, t.wMinute = 59, t.wSecond = 59, t.wMilliseconds = 500;
    m_clock.SetLocalTimeAtZero(t);
    m_counter.SetType(2, 2);
    ASSERT_TRUE(m_counter.Start(2));
    ASSERT_TRUE(m_clock.RunFor(1000));
    EXPECT_EQ(Now(2), 500u);
}

TEST_F(CounterCtrl, InvalidIndicesAndRepeatedStartsChangeNothing)
{
    // These are the two values next to the valid range 0 to 9. The getters still answer with type
    // 1 and wide-open limits.
    for (int64_t i : {-1, 10}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(m_counter.Start(i));
        EXPECT_FALSE(m_counter.Stop(i));
        EXPECT_FALSE(m_counter.IsRun(i));
        EXPECT_FALSE(m_counter.SetNowTime(i, 5));
        EXPECT_EQ(m_counter.GetNowTime(i, 5), 0u);
        EXPECT_EQ(m_counter.GetType(i), 1);
        EXPECT_EQ(m_counter.GetLimitUpper(i), UINT64_MAX);
        EXPECT_EQ(m_counter.GetLimitLower(i), 0u);
        EXPECT_FALSE(m_counter.CopyCounter(i, 0));
        EXPECT_FALSE(m_counter.CopyCounter(0, i));
    }
    EXPECT_FALSE(m_counter.CopyCounter(3, 3));
    m_counter.SetLimitUpper(1, 777);
    EXPECT_EQ(m_counter.GetLimitUpper(1), 777u);
    // Setting 0 takes the limit away and reads back as the largest value.
    m_counter.SetLimitUpper(1, 0);
    EXPECT_EQ(m_counter.GetLimitUpper(1), UINT64_MAX);

    EXPECT_FALSE(m_counter.Stop(0)) << "not running";
    m_counter.SetNowTime(0, 100);
    ASSERT_TRUE(m_counter.Start(0));
    m_clock.RunFor(50);
    // If this start were accepted, the stamp would move to 50 ms and the value below would be 150
    // instead of 100 + 100 = 200.
    EXPECT_FALSE(m_counter.Start(0)) << "already running: the start stamp stays";
    m_clock.RunFor(50);
    EXPECT_EQ(Now(0), 200u);
    ASSERT_TRUE(m_counter.Stop(0));
    m_clock.RunFor(50);
    EXPECT_FALSE(m_counter.Stop(0));
    EXPECT_EQ(Now(0), 200u);

    // The copy takes over the value but does not start the target counter.
    ASSERT_TRUE(m_counter.CopyCounter(0, 9));
    EXPECT_EQ(Now(9), 200u);
    EXPECT_FALSE(m_counter.IsRun(9));
}

TEST_F(CounterCtrl, SubtractingBeyondTheBaseStopsAtZeroWhileTheRunningTimeCounts)
{
    m_counter.SetNowTime(5, 1000);
    ASSERT_TRUE(m_counter.Start(5));
    m_clock.RunFor(300);
    // Subtracting acts on the base alone: 1000 - 5000 is held at 0 and the 300 ms already run
    // remain. Adding 40 and running 10 ms more gives 40 + 310 = 350.
    ASSERT_TRUE(m_counter.SubNowTime(5, 5000));
    EXPECT_EQ(Now(5), 300u);
    ASSERT_TRUE(m_counter.AddNowTime(5, 40));
    m_clock.RunFor(10);
    EXPECT_EQ(Now(5), 350u);
}

TEST_F(CounterCtrl, AClockReadingFromBeforeTheStampGivesTheBase)
{
    // The timers read the clock before a program restarts the counter.
    m_clock.RunFor(5000);
    // This reading is 5000 and the start stamp will be 5020. An unsigned difference would wrap to
    // a huge elapsed time, throwing the upward count far off and driving the countdown to 0.
    const uint64_t qwEarlier = m_counter.GetSystemTime();
    m_clock.RunFor(20);
    m_counter.SetType(0, 0);
    m_counter.SetNowTime(0, 60000);
    ASSERT_TRUE(m_counter.Start(0));
    m_counter.SetType(1, 1);
    m_counter.SetNowTime(1, 60000);
    ASSERT_TRUE(m_counter.Start(1));
    EXPECT_EQ(m_counter.GetNowTime(0, qwEarlier), 60000u);
    EXPECT_EQ(m_counter.GetNowTime(1, qwEarlier), 60000u);
}

TEST_F(CounterCtrl, ABoardWhoseClockStaysZeroStopsTheCountersAdvancing)
{
    CPlumoVac board;   // no board front: its clock answers 0
    m_clock.RunFor(1000);
    m_counter.SetVac(&board);
    m_counter.SetNowTime(3, 700);
    ASSERT_TRUE(m_counter.Start(3));
    m_clock.RunFor(5000);
    EXPECT_EQ(m_counter.GetSystemTime(), 0u);
    EXPECT_EQ(Now(3), 700u);
    // Without a board the counters go back to the virtual clock, which has run 1000 + 5000 ms. The
    // board is also local to this test and is destroyed before the fixture's counter, so it must
    // not stay attached.
    m_counter.SetVac(nullptr);
    EXPECT_EQ(m_counter.GetSystemTime(), 6000u);
}
