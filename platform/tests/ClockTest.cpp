/*
 * Tests the time functions first on the real clock and then on one installed with KwSetClock, and
 * after that the generator behind rand(). GetLocalTime, GetTickCount, Sleep, GetSystemTime and
 * _time64 all follow the installed clock, which is one setting for the whole process. A test that
 * installs its own must therefore set nullptr again before its clock goes out of scope.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/MsvcRand.h"

namespace {

// A clock that stands still except in Sleep, which adds to the tick count instead of waiting, so
// results are exact and immediate. It supplies no UTC, which lets the test see UTC being derived
// from the local time.
class CFixedClock : public IKwClock {
public:
    void GetLocalTime(SYSTEMTIME* pTime) override { *pTime = m_time; }
    DWORD GetTickCount() override { return m_nTick; }
    int64_t QueryPerformanceCounter() override { return 1; }
    int64_t QueryPerformanceFrequency() override { return 1; }
    void Sleep(DWORD dwMilliseconds) override { m_nTick += dwMilliseconds; }

    // SYSTEMTIME puts the day of the week before the day, so this is Saturday, 9 March 2024,
    // 08:05:01.007.
    SYSTEMTIME m_time{2024, 3, 6, 9, 8, 5, 1, 7};
    // Sixteen ticks below 2^32, so Sleep(0x20) wraps the count to 0x10.
    DWORD m_nTick = 0xFFFFFFF0u;
};

} // namespace

TEST(Clock, RealClockGivesPlausibleValues)
{
    SYSTEMTIME t{};
    GetLocalTime(&t);
    EXPECT_GE(t.wYear, 2020);
    EXPECT_TRUE(t.wMonth >= 1 && t.wMonth <= 12);
    EXPECT_TRUE(t.wDay >= 1 && t.wDay <= 31);
    EXPECT_LE(t.wDayOfWeek, 6);
    EXPECT_LE(t.wHour, 23);
    EXPECT_LE(t.wSecond, 59);
    EXPECT_LE(t.wMilliseconds, 999);

    IKwClock& clock = KwClock();
    // A frequency of 10^9 means that the counter counts nanoseconds.
    EXPECT_EQ(clock.QueryPerformanceFrequency(), 1000000000);
    const int64_t a = clock.QueryPerformanceCounter();
    const DWORD t0 = GetTickCount();
    Sleep(2);
    EXPECT_GT(clock.QueryPerformanceCounter(), a);
    EXPECT_GE(static_cast<DWORD>(GetTickCount() - t0), 2u);

    // UTC as the C library has it, read between two reads of the clock.
    const time_t tBefore = time(nullptr);
    SYSTEMTIME utc{};
    GetSystemTime(&utc);
    const time_t tAfter = time(nullptr);
    bool bMatches = false;
    // The second may change between the two reads, so each second from the first to the last is
    // tried and one match is enough.
    for (time_t tt = tBefore; tt <= tAfter; ++tt) {
        tm g{};
        gmtime_r(&tt, &g);
        bMatches |= g.tm_year + 1900 == utc.wYear && g.tm_mon + 1 == utc.wMonth && g.tm_mday == utc.wDay &&
                    g.tm_hour == utc.wHour && g.tm_min == utc.wMinute && g.tm_sec == utc.wSecond;
    }
    EXPECT_TRUE(bMatches);

    const int64_t tmBefore = static_cast<int64_t>(time(nullptr));
    const int64_t tmNow = _time64(nullptr);
    EXPECT_GE(tmNow, tmBefore);
    EXPECT_LE(tmNow, static_cast<int64_t>(time(nullptr)));
}

TEST(Clock, TestsCanInstallTheirOwnClock)
{
    CFixedClock fixed;
    KwSetClock(&fixed);
    SYSTEMTIME t{};
    GetLocalTime(&t);
    const DWORD t0 = GetTickCount();
    Sleep(0x20);
    const DWORD t1 = GetTickCount();
    int64_t tmFixed = 0;
    _time64(&tmFixed);
    // The real clock is back before the first ASSERT, which returns from the test on failure and
    // would otherwise leave a pointer to a destroyed object installed.
    KwSetClock(nullptr);
    // A clock that fixes only the local time gives the moment of that time.
    const time_t tFixed = static_cast<time_t>(tmFixed);
    tm local{};
    // Converted back in the machine's own time zone, so the expected fields hold wherever the test
    // runs.
    ASSERT_NE(localtime_r(&tFixed, &local), nullptr);
    EXPECT_EQ(local.tm_year, 2024 - 1900);
    EXPECT_EQ(local.tm_mday, 9);
    EXPECT_EQ(local.tm_hour, 8);
    EXPECT_EQ(local.tm_min, 5);
    EXPECT_EQ(local.tm_sec, 1);
    EXPECT_EQ(t.wYear, 2024);
    EXPECT_EQ(t.wMilliseconds, 7);
    // Its UTC is that moment's, with the local milliseconds.
    KwSetClock(&fixed);
    SYSTEMTIME utc{};
    GetSystemTime(&utc);
    KwSetClock(nullptr);
    tm expected{};
    ASSERT_NE(gmtime_r(&tFixed, &expected), nullptr);
    EXPECT_EQ(utc.wDay, expected.tm_mday);
    EXPECT_EQ(utc.wHour, expected.tm_hour);
    EXPECT_EQ(utc.wMinute, 5);
    EXPECT_EQ(utc.wMilliseconds, 7);
    // Differences of tick counts survive the wrap at 2^32.
    EXPECT_EQ(static_cast<DWORD>(t1 - t0), 0x20u);
    EXPECT_NE(&KwClock(), &fixed);
}

TEST(MsvcRand, MatchesTheWindowsRunTime)
{
    // The first values of the Windows run-time's rand() after srand(1).
    CMsvcRand r;
    const int want[] = {41, 18467, 6334, 26500, 19169};
    for (int w : want) EXPECT_EQ(r.Rand(), w);
    // Each caller owns its sequence.
    CMsvcRand a(7), b(7);
    a.Rand();
    b.Seed(7);
    // Seeding restarts the sequence, so b gives the first value for 7 while a, already advanced
    // once, gives the second.
    EXPECT_EQ(b.Rand(), CMsvcRand(7).Rand());
    EXPECT_NE(a.Rand(), CMsvcRand(7).Rand());
    for (int i = 0; i < 1000; ++i) {
        const int v = a.Rand();
        ASSERT_TRUE(v >= 0 && v <= CMsvcRand::RandMax);
    }
}
