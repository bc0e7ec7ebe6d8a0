#include "system/output/KwOutputTimer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ClockMutex.h"
#include "platform/VirtualClock.h"
#include "system/tests/NetTestSupport.h"

namespace {

// Ten 2 x 2 digit pictures, digit d coloured nBase + d.
std::array<CKWFrameBuffer, 10> Digits(DWORD dwBase)
{
    std::array<CKWFrameBuffer, 10> a;
    for (int d = 0; d < 10; ++d) {
        a[d].CreateFrameBuffer(2, 2, 1);
        a[d].ClearCol(dwBase + static_cast<DWORD>(d));
    }
    return a;
}

CKWFrameBuffer Solid(LONG w, LONG h, DWORD dwCol)
{
    CKWFrameBuffer fb(w, h, 1);
    fb.ClearCol(dwCol);
    return fb;
}

DWORD Pixel(const CKWFrameBuffer& fb, LONG x, LONG y)
{
    return fb.GetBufferDWord()[static_cast<size_t>(y) * fb.GetWidth() + static_cast<size_t>(x)];
}

struct CDraw {
    intptr_t nTag;      // the timer's user object: its StandbyTimer order, from 1
    uint64_t qwAt;
    int nMode;
    POINT pt;
    CKWFrameBuffer image;
};

class COutputTimerTest : public ::testing::Test {
protected:
    COutputTimerTest() { KwSetClock(&m_clock); }
    ~COutputTimerTest() override
    {
        // The destructor waits for the worker; the clock must run for it.
        Run([this] { m_pTimer.reset(); });
        KwSetClock(nullptr);
    }

    void SetUp() override
    {
        m_pTimer = std::make_unique<CKwOutputTimer>(m_nLevel, m_nFlush);
        m_pTimer->SetCallbackFunc(this, nullptr, &Started, &Ended, &InEffect, &OutEffect, &Draw, &Refresh,
                                  &Prepared, &Removed);
    }

    // Runs fn on a thread of its own while the clock runs.
    void Run(const std::function<void()>& fn, DWORD dwLimit = 600000)
    {
        std::atomic<bool> bDone {false};
        std::thread t(KwClockThreadBody([&] {
            fn();
            bDone = true;
        }));
        if (!m_clock.RunUntil([&] { return bDone.load(); }, dwLimit)) {
            std::fprintf(stderr, "stuck: %s\n", m_clock.GetStallReport().c_str());
            std::abort();
        }
        t.join();
    }
    void RunFor(DWORD dwMs) { ASSERT_TRUE(m_clock.RunFor(dwMs)) << m_clock.GetStallReport(); }

    std::vector<CDraw> Draws()
    {
        std::lock_guard lock(m_mutex);
        return m_draws;
    }
    size_t DrawCount()
    {
        std::lock_guard lock(m_mutex);
        return m_draws.size();
    }

    // A timer on counter 1 with the seconds (tens, ones) and minutes (tens,
    // ones, unit) places.
    void MinutesAndSeconds(int nOption)
    {
        ASSERT_EQ(m_pTimer->AddTimer(1, 1), 1);
        auto minutes = Digits(0xFF100000);
        auto seconds = Digits(0xFF200000);
        CKWFrameBuffer unit = Solid(2, 2, 0xFF300000);
        const POINT none {0, 0};
        m_pTimer->SetTimerFormat_Min(1, nullptr, none, 0, minutes.data(), {100, 50}, nOption, minutes.data(),
                                     {102, 50}, nOption);
        m_pTimer->SetTimerFormat_Unit_Min(1, &unit, {104, 50}, nOption);
        m_pTimer->SetTimerFormat_Sec(1, nullptr, none, 0, seconds.data(), {106, 50}, 0, seconds.data(), {108, 50}, 0);
        ASSERT_EQ(m_pTimer->StandbyTimer(1), 1);
    }

    static void Started(void* p) { ++static_cast<COutputTimerTest*>(p)->m_nStarted; }
    static void Ended(void* p) { ++static_cast<COutputTimerTest*>(p)->m_nEnded; }
    static void InEffect(void* p, void**, CKWFrameBuffer*, POINT, int a, int, int)
    {
        auto* pThis = static_cast<COutputTimerTest*>(p);
        if (pThis->m_fnInEffect) pThis->m_fnInEffect(a);
    }
    static void OutEffect(void* p, void**, CKWFrameBuffer*, POINT, int, int, int)
    {
        ++static_cast<COutputTimerTest*>(p)->m_nOutEffects;
    }
    static void Draw(void* p, void** ppObject, CKWFrameBuffer* pImage, POINT pt, int nMode)
    {
        auto* pThis = static_cast<COutputTimerTest*>(p);
        {
            std::lock_guard lock(pThis->m_mutex);
            pThis->m_draws.push_back({reinterpret_cast<intptr_t>(*ppObject), GetTickCount64(), nMode, pt, *pImage});
        }
        if (pThis->m_fnOnDraw) pThis->m_fnOnDraw();
    }
    static void Refresh(void* p, int nFlag) { static_cast<COutputTimerTest*>(p)->m_refreshes.push_back(nFlag); }
    static void Prepared(void* p, void** ppObject, CKWFrameBuffer* pImage, POINT pt)
    {
        auto* pThis = static_cast<COutputTimerTest*>(p);
        if (!*ppObject) *ppObject = reinterpret_cast<void*>(++pThis->m_nTags);
        pThis->m_ptPrepared = pt;
        pThis->m_sizePrepared = pImage->GetWH();
    }
    static void Removed(void* p, void**) { ++static_cast<COutputTimerTest*>(p)->m_nRemoved; }

    CKwVirtualClock m_clock;
    int m_nLevel = 0;
    int m_nFlush = 0;
    std::unique_ptr<CKwOutputTimer> m_pTimer;
    std::mutex m_mutex;
    std::vector<CDraw> m_draws;       // guarded by m_mutex
    std::vector<int> m_refreshes;
    std::atomic<int> m_nStarted {0}, m_nEnded {0}, m_nOutEffects {0}, m_nRemoved {0};
    intptr_t m_nTags = 0;
    POINT m_ptPrepared {-1, -1};
    CSize m_sizePrepared;
    std::function<void(int)> m_fnInEffect;
    std::function<void()> m_fnOnDraw;
};

} // namespace

TEST_F(COutputTimerTest, CounterValues)
{
    CKwOutputTimer& t = *m_pTimer;
    EXPECT_EQ(t.AddCounter(9, 4, 0, 0), 0);
    ASSERT_EQ(t.AddCounter(1, 1, 5000, 0), 1);     // down from 5 s
    ASSERT_EQ(t.AddCounter(2, 0, 0, 10000), 1);    // up to 10 s
    ASSERT_EQ(t.AddCounter(3, 0, 0, 0), 1);        // up, start moved by op 2
    ASSERT_EQ(t.AddCounter(4, 3, 7, 0), 1);        // fixed
    EXPECT_EQ(t.AddCounter(4, 0, 0, 0), 0);
    EXPECT_EQ(t.SetCounterType(4, 3), 0);
    EXPECT_EQ(t.SetCounterType(8, 0), 0);
    for (int nId : {1, 2, 3}) EXPECT_EQ(t.StartCounter(nId), 1);
    RunFor(4990);
    EXPECT_EQ(t.GetCounterNowTime(1), 10u);
    RunFor(10);
    EXPECT_EQ(t.GetCounterNowTime(1), 0u);
    RunFor(7000);
    EXPECT_EQ(t.GetCounterNowTime(1), 0u);
    EXPECT_EQ(t.GetCounterNowTime(2), 10000u);
    EXPECT_EQ(t.StopCounter(1), 1);
    int nType = -1, bRun = -1;
    uint64_t qwLimit = 1, qwValue = 1;
    ASSERT_EQ(t.GetCounterInfo(1, &nType, &qwLimit, &qwValue, &bRun), 1);
    EXPECT_EQ(nType, 1);
    EXPECT_EQ(qwLimit, 0u);
    EXPECT_EQ(qwValue, 0u);
    EXPECT_EQ(bRun, 0);

    // Counter 3 reads 12 s; taking 5 s off its base of 0 moves its start.
    EXPECT_EQ(t.GetCounterNowTime(3), 12000u);
    EXPECT_EQ(t.CalcCounter(3, 2, 5000), 1);
    EXPECT_EQ(t.GetCounterNowTime(3), 7000u);
    EXPECT_EQ(t.IsRunCounter(3), 1);
    const struct { int nOp; uint64_t qwValue; uint64_t qwBase; } calcs[] = {
        {1, 5, 12}, {2, 2, 10}, {2, 11, 0}, {0, 42, 42},
    };
    for (const auto& c : calcs) {
        SCOPED_TRACE(c.nOp);
        EXPECT_EQ(t.CalcCounter(4, c.nOp, c.qwValue), 1);
        EXPECT_EQ(t.GetCounterNowTime(4), c.qwBase);
    }
    const struct { int nOp; uint64_t qwValue; uint64_t qwLimit; } limits[] = {{0, 100, 100}, {1, 50, 150}, {2, 200, 0}};
    for (const auto& c : limits) {
        EXPECT_EQ(t.CalcCounterLimit(4, c.nOp, c.qwValue), 1);
        t.GetCounterInfo(4, nullptr, &qwLimit, nullptr, nullptr);
        EXPECT_EQ(qwLimit, c.qwLimit);
    }
    EXPECT_EQ(t.GetCounterNowTime(77), 0u);
    EXPECT_EQ(t.CheckCounterIndex(77), 0);
}

TEST_F(COutputTimerTest, ClockCounterTakesTheTimeOfDayAndWraps)
{
    const SYSTEMTIME late {2026, 3, 2, 17, 23, 59, 59, 500};
    m_clock.SetLocalTimeAtZero(late);
    ASSERT_EQ(m_pTimer->AddCounter(1, 2, 0, 0), 1);
    ASSERT_EQ(m_pTimer->StartCounter(1), 1);
    // The base is the time of day in whole seconds (its milliseconds are
    // not taken), so one second later the day has wrapped.
    EXPECT_EQ(m_pTimer->GetCounterNowTime(1), 86399000u);
    RunFor(1000);
    EXPECT_EQ(m_pTimer->GetCounterNowTime(1), 0u);
    RunFor(500);
    EXPECT_EQ(m_pTimer->GetCounterNowTime(1), 500u);
}

TEST_F(COutputTimerTest, RedrawsFollowTheShownValue)
{
    CKwOutputTimer& t = *m_pTimer;
    auto digits = Digits(0xFF000000);
    const POINT none {0, 0};
    // Timers 1 to 3 on counters of their own; timer 4 on a fixed counter.
    const struct { int nType; uint64_t qwBase; bool bMSec; } kinds[] = {
        {0, 0, false},      // seconds only
        {0, 0, true},       // milliseconds
        {1, 1005, true},    // milliseconds counting down to 0
        {3, 7, false},      // fixed, one plain digit
    };
    for (int i = 0; i < 4; ++i) {
        const int nId = i + 1;
        ASSERT_EQ(t.AddCounter(nId, kinds[i].nType, kinds[i].qwBase, 0), 1);
        ASSERT_EQ(t.AddTimer(nId, nId), 1);
        if (kinds[i].nType == 3)
            t.SetTimerFormat_Num(nId, 0, digits.data(), {0, 0}, 0);
        else if (kinds[i].bMSec)
            t.SetTimerFormat_MSec(nId, digits.data(), {0, 0}, 0, digits.data(), {2, 0}, 0, digits.data(), {4, 0}, 0);
        else
            t.SetTimerFormat_Sec(nId, nullptr, none, 0, digits.data(), {0, 0}, 0, digits.data(), {2, 0}, 0);
        t.StandbyTimer(nId);
    }
    // The worker's first pass may begin while the later timers are still
    // being shown; those are first drawn at its next pass, 10 ms on. The
    // count-down is shown first, so its draws keep the pass's own phase.
    for (int nId : {3, 1, 2, 4}) {
        t.StartCounter(nId);
        t.DispTimer(nId, 1);
    }
    RunFor(5000);
    t.CalcCounter(4, 0, 8);
    RunFor(100);
    std::vector<uint64_t> at[5];
    for (const auto& d : Draws()) at[d.nTag].push_back(d.qwAt);

    ASSERT_FALSE(at[1].empty());
    EXPECT_LE(at[1][0], 10u);
    EXPECT_EQ(std::vector<uint64_t>(at[1].begin() + 1, at[1].end()), (std::vector<uint64_t> {1000, 2000, 3000, 4000, 5000}));
    ASSERT_GT(at[2].size(), 200u);
    for (size_t i = 1; i < at[2].size(); ++i) EXPECT_GE(at[2][i] - at[2][i - 1], 16u) << i;
    // The count-down is drawn at 0 (10 ms after its last draw at 5) and
    // then no more.
    ASSERT_GE(at[3].size(), 2u);
    EXPECT_EQ(at[3][at[3].size() - 2], 1000u);
    EXPECT_EQ(at[3].back(), 1010u);
    // The fixed counter is drawn when shown and again only when set.
    ASSERT_EQ(at[4].size(), 2u);
    EXPECT_LE(at[4][0], 10u);
    EXPECT_EQ(at[4][1], 5010u);
}

TEST_F(COutputTimerTest, MinutesAndSecondsPicture)
{
    // Minute places at x 100, 102, the minute unit at 104, seconds at 106
    // and 108 (all y 50): the picture spans 100..110 x 50..52.
    const struct { const char* what; int nOption; DWORD expected[5]; } cases[] = {
        {"options off: the seconds ones alone", 0, {0, 0, 0, 0, 0xFF200005}},
        {"minute options on: zeros and the unit", 1, {0xFF100000, 0xFF100000, 0xFF300000, 0, 0xFF200005}},
    };
    ASSERT_EQ(m_pTimer->AddCounter(1, 0, 5000, 0), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MinutesAndSeconds(c.nOption);
        EXPECT_EQ(m_ptPrepared.x, 100);
        EXPECT_EQ(m_ptPrepared.y, 50);
        EXPECT_EQ(m_sizePrepared, CSize(10, 2));
        m_pTimer->DispTimer(1, 1);
        RunFor(20);
        const auto draws = Draws();
        ASSERT_FALSE(draws.empty());
        const CKWFrameBuffer& fb = draws.back().image;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Pixel(fb, 2 * i + 1, 1), c.expected[i]) << i;
        int nCounter = 0, bDraw = 0, aValues[20];
        ASSERT_EQ(m_pTimer->GetTimerInfo(1, &nCounter, &bDraw, aValues), 1);
        EXPECT_EQ(bDraw, 1);
        EXPECT_EQ(aValues[7], 1 + c.nOption);   // minute tens
        EXPECT_EQ(aValues[10], 1);              // second tens
        EXPECT_EQ(aValues[6], 0);               // minute hundreds
        EXPECT_EQ(aValues[17], 1 + c.nOption);  // minute unit
        Run([&] { m_pTimer->DispTimer(1, 0); });
        ASSERT_EQ(m_pTimer->RemoveTimer(1), 1);
        std::lock_guard lock(m_mutex);
        m_draws.clear();
    }
}

TEST_F(COutputTimerTest, MatAndBoundingBoxes)
{
    // A half-transparent mat at (96, 48), 16 x 8, under the seconds ones
    // at (108, 50); the digit is half transparent too.
    const DWORD dwMat = 0x800000FF, dwDigit = 0x80FF0000;
    ASSERT_EQ(m_pTimer->AddCounter(1, 3, 0, 0), 1);
    ASSERT_EQ(m_pTimer->AddCounter(2, 0, 5000, 0), 1);
    ASSERT_EQ(m_pTimer->AddTimer(1, 2), 1);
    std::array<CKWFrameBuffer, 10> digits;
    for (auto& d : digits) d = Solid(2, 2, dwDigit);
    CKWFrameBuffer mat = Solid(16, 8, dwMat);
    const POINT none {0, 0};
    m_pTimer->SetTimerFormat_Sec(1, nullptr, none, 0, nullptr, none, 0, digits.data(), {108, 50}, 0);
    m_pTimer->SetTimerFormat_Mat(1, &mat, {96, 48});
    ASSERT_EQ(m_pTimer->StandbyTimer(1), 1);
    EXPECT_EQ(m_ptPrepared.x, 96);
    EXPECT_EQ(m_ptPrepared.y, 48);
    EXPECT_EQ(m_sizePrepared, CSize(16, 8));
    m_pTimer->DispTimer(1, 1);
    RunFor(0);
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const CKWFrameBuffer& fb = draws[0].image;
    EXPECT_EQ(Pixel(fb, 0, 0), dwMat);
    EXPECT_EQ(Pixel(fb, 12, 2), CKWFrameBuffer::CopyKeyPixcel(dwDigit, dwMat));
    EXPECT_NE(Pixel(fb, 12, 2), dwDigit);
    Run([&] { m_pTimer->DispTimer(1, 0); });

    // An effect area replaces the box; the mat keeps its place in it.
    ASSERT_EQ(m_pTimer->SetTimerEffect_Area(1, RECT {90, 40, 130, 60}), 1);
    ASSERT_EQ(m_pTimer->StandbyTimer(1), 1);
    EXPECT_EQ(m_ptPrepared.x, 90);
    EXPECT_EQ(m_ptPrepared.y, 40);
    EXPECT_EQ(m_sizePrepared, CSize(40, 20));
    m_pTimer->DispTimer(1, 1);
    RunFor(10);
    draws = Draws();
    ASSERT_FALSE(draws.empty());
    const CKWFrameBuffer& fb2 = draws.back().image;
    EXPECT_EQ(Pixel(fb2, 5, 7), 0u);
    EXPECT_EQ(Pixel(fb2, 6, 8), dwMat);
    EXPECT_EQ(Pixel(fb2, 18, 10), CKWFrameBuffer::CopyKeyPixcel(dwDigit, dwMat));
}

TEST_F(COutputTimerTest, TimersAndTheirWorker)
{
    CKwOutputTimer& t = *m_pTimer;
    EXPECT_EQ(t.AddTimer(1, 1), 0);
    EXPECT_EQ(t.CheckTimerIndex(1), 0);
    EXPECT_EQ(m_nStarted, 0);
    ASSERT_EQ(t.AddCounter(1, 0, 0, 0), 1);
    ASSERT_EQ(t.AddCounter(2, 0, 0, 0), 1);
    EXPECT_EQ(t.AddTimer(1, 1), 1);
    EXPECT_EQ(t.AddTimer(1, 1), 0);
    EXPECT_EQ(t.SetTimerCounter(1, 3), 0);
    EXPECT_EQ(t.SetTimerCounter(1, 2), 1);
    EXPECT_EQ(m_nStarted, 1);
    EXPECT_EQ(t.IsTimerDisp(), 0);
    EXPECT_EQ(t.RemoveCounter(2), 0);
    auto digits = Digits(0xFF000000);
    t.SetTimerFormat_Num(1, 0, digits.data(), {0, 0}, 1);
    t.StandbyTimer(1);

    // Automatic display shows nothing before the timer has a live range.
    t.SetAutoTimerDisp(1);
    EXPECT_EQ(t.IsTimerDisp(), 1);
    RunFor(100);
    EXPECT_EQ(DrawCount(), 0u);
    t.SetTimerLive(1, 0, 100000);
    RunFor(10);
    EXPECT_EQ(DrawCount(), 1u);

    // Drawn: not removable until the worker hid it.
    EXPECT_EQ(t.RemoveTimer(1), 0);
    Run([&] { t.SetAutoTimerDisp(0); });
    EXPECT_EQ(Draws().back().nMode, 3);
    EXPECT_EQ(t.IsTimerDisp(), 0);
    EXPECT_EQ(t.RemoveTimer(1), 1);
    EXPECT_EQ(m_nRemoved, 1);
    EXPECT_EQ(m_nEnded, 1);
    EXPECT_EQ(t.RemoveCounter(2), 1);
}

TEST_F(COutputTimerTest, EffectsRunOnTheCallersThreadWithoutTheLock)
{
    CKwOutputTimer& t = *m_pTimer;
    ASSERT_EQ(t.AddCounter(1, 3, 5, 0), 1);
    ASSERT_EQ(t.AddTimer(1, 1), 1);
    auto digits = Digits(0xFF000000);
    t.SetTimerFormat_Num(1, 0, digits.data(), {0, 0}, 0);
    t.SetTimerEffect_In(1, 7, 8, 9);
    t.StandbyTimer(1);
    std::thread::id caller, inEffect;
    std::vector<int> modesDuring;
    uint64_t qwRead = 0;
    m_fnInEffect = [&](int nValue) {
        inEffect = std::this_thread::get_id();
        EXPECT_EQ(nValue, 7);
        qwRead = t.GetCounterNowTime(1);
        // The worker passes while the effect plays: the lock is free.
        Sleep(30);
        for (const auto& d : Draws()) modesDuring.push_back(d.nMode);
    };
    int nResult = 0;
    Run([&] {
        caller = std::this_thread::get_id();
        nResult = t.PlayTimerInEffect(1);
    });
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(inEffect, caller);
    EXPECT_EQ(qwRead, 5u);
    EXPECT_EQ(modesDuring, std::vector<int> {1});
    // The next pass draws it again as shown.
    RunFor(10);
    EXPECT_EQ(Draws().back().nMode, 0);
    EXPECT_EQ(t.PlayTimerInEffect(1), 0);   // already shown

    Run([&] { nResult = t.PlayTimerOutEffect(1); });
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(m_nOutEffects, 1);
    int bDraw = 1;
    t.GetTimerInfo(1, nullptr, &bDraw, nullptr);
    EXPECT_EQ(bDraw, 0);
    EXPECT_EQ(Draws().back().nMode, 3);
    EXPECT_EQ(t.PlayTimerOutEffect(1), 0);  // already hidden

    // Without an out-effect callback the timer is hidden by the next pass.
    t.SetCallbackFunc(this, nullptr, &Started, &Ended, &InEffect, nullptr, &Draw, &Refresh, &Prepared, &Removed);
    t.DispTimer(1, 1);
    RunFor(10);
    EXPECT_EQ(t.PlayTimerOutEffect(1), 1);
    RunFor(10);
    t.GetTimerInfo(1, nullptr, &bDraw, nullptr);
    EXPECT_EQ(bDraw, 0);
}

TEST_F(COutputTimerTest, WaitsThatCouldNeverEndAreNotMade)
{
    nettest::CLogCapture log;
    CKwOutputTimer& t = *m_pTimer;
    ASSERT_EQ(t.AddCounter(1, 3, 5, 0), 1);
    ASSERT_EQ(t.AddTimer(1, 1), 1);
    auto digits = Digits(0xFF000000);
    t.SetTimerFormat_Num(1, 0, digits.data(), {0, 0}, 0);
    t.StandbyTimer(1);
    int nFromDraw = -1;
    m_fnOnDraw = [&] {
        if (nFromDraw == -1) nFromDraw = t.DispTimer(1, 0);
    };
    t.DispTimer(1, 1);
    RunFor(20);
    EXPECT_EQ(nFromDraw, 1);
    int nLines = 0;
    for (const auto& l : log.Lines()) nLines += l.source == u"CKwOutputTimer" && l.level == 1 ? 1 : 0;
    EXPECT_EQ(nLines, 1);
    m_fnOnDraw = nullptr;
    // Hidden by the pass after the one that drew it.
    EXPECT_EQ(Draws().back().nMode, 3);

    // A timer removed during an update still gives the lock back.
    ASSERT_EQ(t.StartUpdateTimerImage(1), 1);
    EXPECT_EQ(t.RemoveTimer(1), 1);
    EXPECT_EQ(t.EndUpdateTimerImage(1), 0);
    int nSeen = -1;
    Run([&] { nSeen = t.CheckTimerIndex(1); });
    EXPECT_EQ(nSeen, 0);
}

TEST_F(COutputTimerTest, UpdateModeKeepsOtherThreadsOut)
{
    CKwOutputTimer& t = *m_pTimer;
    ASSERT_EQ(t.AddCounter(1, 3, 5, 0), 1);
    ASSERT_EQ(t.AddTimer(1, 1), 1);
    ASSERT_EQ(t.StartUpdateTimerImage(1), 1);
    // This thread's setters pass; another thread's wait for End.
    EXPECT_EQ(t.SetTimerEffect_In(1, 1, 2, 3), 1);
    std::promise<int> other;
    auto result = other.get_future();
    std::thread setter([&] { other.set_value(t.SetTimerEffect_In(1, 4, 5, 6)); });
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_EQ(t.EndUpdateTimerImage(1), 1);
    EXPECT_EQ(result.get(), 1);
    setter.join();
}

TEST_F(COutputTimerTest, ClearAllEndsTheWorkerOnce)
{
    CKwOutputTimer& t = *m_pTimer;
    ASSERT_EQ(t.AddCounter(1, 0, 0, 0), 1);
    for (int nId = 1; nId <= 3; ++nId) {
        ASSERT_EQ(t.AddTimer(nId, 1), 1);
        auto digits = Digits(0xFF000000);
        t.SetTimerFormat_Sec(nId, nullptr, {0, 0}, 0, nullptr, {0, 0}, 0, digits.data(), {0, 0}, 0);
        t.StandbyTimer(nId);
        t.DispTimer(nId, 1);
    }
    t.StartCounter(1);
    RunFor(3000);
    EXPECT_EQ(t.IsTimerDisp(), 1);
    int nResult = 0;
    Run([&] { nResult = t.ClearAll(); });
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(m_nStarted, 1);
    EXPECT_EQ(m_nEnded, 1);
    EXPECT_EQ(m_nRemoved, 3);
    EXPECT_EQ(t.CheckTimerIndex(1), 0);
    EXPECT_EQ(t.CheckCounterIndex(1), 0);
    EXPECT_EQ(t.IsTimerDisp(), 0);
}


// The worker keeps the timers' lock while it draws, and its draw may wait
// for a render lock that another thread holds over a sleep: a caller that
// wants the timers meanwhile waits on the clock until the worker is done.
TEST_F(COutputTimerTest, ACallerBehindAWorkerWaitingForTheRenderLockWaitsOnTheClock)
{
    CKwOutputTimer& t = *m_pTimer;
    ASSERT_EQ(t.AddCounter(1, 0, 0, 0), 1);
    ASSERT_EQ(t.AddTimer(1, 1), 1);
    auto digits = Digits(0xFF000000);
    t.SetTimerFormat_Sec(1, nullptr, {0, 0}, 0, nullptr, {0, 0}, 0, digits.data(), {0, 0}, 0);
    t.StandbyTimer(1);
    CKwClockMutex render;
    std::atomic<uint64_t> nDrawnAt {0};
    m_fnOnDraw = [&] {
        std::lock_guard lock(render);
        nDrawnAt = GetTickCount64();
    };
    uint64_t nHeldFrom = 0, nCallerAt = 0;
    Run([&] {
        std::atomic<bool> bHeld {false};
        std::thread holder(KwClockThreadBody([&] {
            std::lock_guard lock(render);
            nHeldFrom = GetTickCount64();
            bHeld = true;
            Sleep(100);
        }));
        while (!bHeld) Sleep(1);
        t.DispTimer(1, 1);
        Sleep(30);   // the worker's pass is in its draw, waiting
        EXPECT_EQ(nDrawnAt.load(), 0u);
        t.IsTimerDisp();
        nCallerAt = GetTickCount64();
        holder.join();
    });
    EXPECT_EQ(nDrawnAt.load(), nHeldFrom + 100);
    EXPECT_EQ(nCallerAt, nHeldFrom + 100);
    m_fnOnDraw = nullptr;
    Run([&] { t.DispTimer(1, 0); });
}
