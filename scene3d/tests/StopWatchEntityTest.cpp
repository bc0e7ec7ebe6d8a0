#include "scene3d/Lumora3DRender2/kit/StopWatchEntity.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/Clock.h"

namespace {

// A performance counter the test moves by hand, at the 10 MHz of a
// Windows workstation so the microsecond conversion is exercised.
class CCounterClock : public IKwClock {
public:
    CCounterClock() { KwSetClock(this); }
    ~CCounterClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* p) override { *p = SYSTEMTIME {2026, 1, 0, 5, 9, 0, 0, 0}; }
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return m_nCounter; }
    int64_t QueryPerformanceFrequency() override { return 10000000; }
    void Sleep(DWORD) override {}
    void AdvanceMicroseconds(int64_t n) { m_nCounter += n * 10; }

    std::atomic<int64_t> m_nCounter {1000000};
};

// One measured duration of n microseconds.
void Measure(CStopWatchEntity& watch, CCounterClock& clock, int64_t n)
{
    watch.StartMeasure();
    clock.AdvanceMicroseconds(n);
    watch.StopMeasure();
}

} // namespace

TEST(StopWatchEntity, DurationsFallIntoInclusiveClasses)
{
    CCounterClock clock;
    CStopWatchEntity watch;
    watch.Enable();
    // Each bound and one microsecond above it, then a long one.
    const int64_t durations[] = {3000, 3001, 6000, 6001, 12000, 12001, 17000, 17001, 23000, 23001,
                                 28000, 28001, 34000, 34001, 68000, 68001, 1000000};
    for (int64_t d : durations) Measure(watch, clock, d);
    const struct { const char* what; int64_t nGot, nWant; } cases[] = {
        {"up to 3 ms", watch.GetCount3ms(), 1},     {"3 to 6 ms", watch.GetCount6ms(), 2},
        {"to 12 ms", watch.GetCount12ms(), 2},      {"to 17 ms", watch.GetCount17ms(), 2},
        {"to 23 ms", watch.GetCount23ms(), 2},      {"to 28 ms", watch.GetCount28ms(), 2},
        {"to 34 ms", watch.GetCount34ms(), 2},      {"to 68 ms", watch.GetCount68ms(), 2},
        {"over", watch.GetCountOver(), 2},          {"first two together", watch.GetCountTo6ms(), 3},
        {"last two together", watch.GetCountOver34ms(), 4},
        {"last", watch.GetLast(), 1000000},         {"min", watch.GetMin(), 3000},
        {"max", watch.GetMax(), 1000000},           {"total", watch.GetTotal(), 1000000 + 2 * 3000 + 2 * 6000 + 2 * 12000
                                                      + 2 * 17000 + 2 * 23000 + 2 * 28000 + 2 * 34000 + 2 * 68000 + 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.nGot, c.nWant);
    }
    EXPECT_EQ(watch.GetAverage(), watch.GetTotal() / 17);
}

TEST(StopWatchEntity, MeasuresOnlyWhenEnabledAndStarted)
{
    CCounterClock clock;
    CStopWatchEntity watch;
    // Disabled at construction: nothing is measured.
    Measure(watch, clock, 5000);
    EXPECT_EQ(watch.GetTotal(), 0);
    EXPECT_EQ(watch.GetMin(), INT64_MAX);
    watch.Enable();
    // A stop without a start changes nothing, also after a measurement.
    watch.StopMeasure();
    EXPECT_EQ(watch.GetTotal(), 0);
    Measure(watch, clock, 5000);
    clock.AdvanceMicroseconds(7000);
    watch.StopMeasure();
    EXPECT_EQ(watch.GetTotal(), 5000);
    EXPECT_EQ(watch.GetLast(), 5000);
    EXPECT_EQ(watch.GetCount6ms(), 1);
    // Disabling in the middle of a measurement drops its stop.
    watch.StartMeasure();
    watch.Disable();
    clock.AdvanceMicroseconds(100);
    watch.StopMeasure();
    EXPECT_EQ(watch.GetTotal(), 5000);
}

TEST(StopWatchEntity, WindowAverageChangesOnlyWhenAWindowCompletes)
{
    CCounterClock clock;
    CStopWatchEntity watch;
    watch.Enable();
    // Window 64 (the default): durations 1..64 average 32 (integer).
    for (int i = 1; i <= 63; ++i) {
        Measure(watch, clock, i);
        ASSERT_EQ(watch.GetWindowAverage(), 0) << "after " << i;
    }
    Measure(watch, clock, 64);
    EXPECT_EQ(watch.GetWindowAverage(), 32);
    // The next window of 1000s shows only at its 64th duration.
    for (int i = 1; i <= 63; ++i) Measure(watch, clock, 1000);
    EXPECT_EQ(watch.GetWindowAverage(), 32);
    Measure(watch, clock, 1000);
    EXPECT_EQ(watch.GetWindowAverage(), 1000);
    watch.SetWindowSize(2);
    Measure(watch, clock, 10);
    Measure(watch, clock, 20);
    EXPECT_EQ(watch.GetWindowAverage(), 15);
}

TEST(StopWatchEntity, ReportAfterResetReadsZero)
{
    CCounterClock clock;
    CStopWatchEntity watch;
    watch.Enable();
    watch.SetTitle(u"render loop");
    Measure(watch, clock, 20000);
    Measure(watch, clock, 2500);
    EXPECT_EQ(std::u16string(watch.GetReport()),
              u"Title: render loop,  3msec:1,  6msec:0, 12msec:0, 17msec:0, 23msec:1, 28msec:0, 34msec:0, "
              u"68msec:0, Over:0, Max:20.000000, Average:11.250000");
    watch.StartMeasure();
    watch.Reset();
    clock.AdvanceMicroseconds(10);
    watch.StopMeasure();   // the reset dropped the running measurement
    EXPECT_EQ(std::u16string(watch.GetReport()),
              u"Title: render loop,  3msec:0,  6msec:0, 12msec:0, 17msec:0, 23msec:0, 28msec:0, 34msec:0, "
              u"68msec:0, Over:0, Max:0.000000, Average:0.000000");
    EXPECT_EQ(watch.GetMin(), INT64_MAX);
    EXPECT_EQ(watch.GetCount3ms(), 0);
    // A short buffer gets the report cut, terminated.
    char16_t sz[8];
    EXPECT_EQ(watch.FormatReport(sz, 8), 7);
    EXPECT_EQ(std::u16string(sz), u"Title: ");
}
