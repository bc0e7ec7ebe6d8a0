#include "board/core/MioSession.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "board/core/FrameTiming.h"
#include "board/core/MioThread.h"
#include "board/tests/SessionFixture.h"
#include "platform/CodePage.h"
#include "platform/ThreadPriority.h"
#include "outside/vboard/VirtualClock.h"

namespace {

bool IsSet(CKwEvent& e) { return e.Wait(0) == WAIT_OBJECT_0; }

// What a tick did: whether it stepped the actions (a full tick), whether
// it output, the state and the position at the output.
struct CTick {
    bool bFull;
    bool bOutput;
    int32_t nState;
    uint32_t nPosition;
    bool operator==(const CTick&) const = default;
};

std::ostream& operator<<(std::ostream& os, const CTick& t)
{
    return os << "{" << t.bFull << "," << t.bOutput << "," << t.nState << "," << t.nPosition << "}";
}

} // namespace

class MioCopyThread : public CSessionTest {
protected:
    CMioSession* TickSession(const SMvResolutionInfo& r = Resolution1080i())
    {
        m_r = r;
        CMioSession* p = Session(0, r);
        if (!p) return nullptr;
        p->GetMioThread()->SetLayerHookForTest([this](const CMioThread::CLayerList&) { ++m_nLists; });
        p->SetTickHookForTest([this, p](uint32_t nBit, uint32_t nPosition) {
            m_bits.push_back(nBit);
            if (nBit == 0x4) m_tick.bFull = true;
            if (nBit == 0x80 || nBit == 0x1000) {
                m_tick.nState = p->GetMioThread()->GetState();
                m_tick.nPosition = nPosition;
            }
        });
        return p;
    }
    // One tick as the copy thread runs it, then the clock on by a frame so
    // that the mixer gives back what it took.
    CTick Tick(CMioSession* p)
    {
        m_tick = {false, false, 0, 0};
        m_bits.clear();
        const int nBefore = m_nLists;
        p->CopyStep();
        m_tick.bOutput = m_nLists != nBefore;
        Clock()->StepUnits(m_r.eScanMode >= 3 ? 1 : 2);
        return m_tick;
    }
    std::vector<CTick> Ticks(CMioSession* p, int n)
    {
        std::vector<CTick> ticks;
        for (int i = 0; i < n; ++i) ticks.push_back(Tick(p));
        return ticks;
    }

    SMvResolutionInfo m_r = Resolution1080i();
    int m_nLists = 0;
    CTick m_tick {};
    std::vector<uint32_t> m_bits;
};

// ---- The clock thread's rounds, called directly on the manual clock -------

TEST_F(MioCopyThread, ClockRoundsTurnUnitsIntoCounters)
{
    struct CCase {
        const char* pszWhat;
        SMvResolutionInfo r;
    };
    for (const CCase& c : {CCase {"1080i", Resolution1080i()}, CCase {"2160p", Resolution2160p()}}) {
        CMioSession* p = Session(0, c.r);
        ASSERT_NE(p, nullptr) << c.pszWhat;
        Clock()->SetTime(FrameCountToTime(4, c.r));
        p->ClockEventBegin();
        CKwEvent* events[] = {&p->m_hFrameEvent, &p->m_hFrameVSync, &p->m_hFieldEvent, &p->m_hFieldVSync};
        for (CKwEvent* e : events) e->ResetEvent();

        // An event within the unit the thread began in signals nothing.
        p->ClockEventRound(true);
        for (CKwEvent* e : events) EXPECT_FALSE(IsSet(*e)) << c.pszWhat;
        // An odd unit: a field.
        Clock()->SetTime(FrameCountToTime(5, c.r) + 10);
        p->ClockEventRound(true);
        EXPECT_EQ(p->m_nFieldCounter.load(), 5u) << c.pszWhat;
        EXPECT_EQ(p->m_nFrameCounter.load(), 0u) << c.pszWhat;
        EXPECT_FALSE(IsSet(p->m_hFrameEvent));
        EXPECT_TRUE(IsSet(p->m_hFieldEvent));
        EXPECT_TRUE(IsSet(p->m_hFieldVSync));
        // A skipped unit is not made up for: the even unit 8 is frame 4.
        Clock()->SetTime(FrameCountToTime(8, c.r));
        p->ClockEventRound(true);
        EXPECT_EQ(p->m_nFieldCounter.load(), 8u) << c.pszWhat;
        EXPECT_EQ(p->m_nFrameCounter.load(), 4u) << c.pszWhat;
        for (CKwEvent* e : events) EXPECT_TRUE(IsSet(*e)) << c.pszWhat;

        // A silent clock: both counters 0 and all four events set.
        p->ClockEventRound(false);
        EXPECT_EQ(p->m_nFieldCounter.load(), 0u);
        EXPECT_EQ(p->m_nFrameCounter.load(), 0u);
        for (CKwEvent* e : events) EXPECT_TRUE(IsSet(*e)) << c.pszWhat;
        m_sessions.clear();
    }
}

TEST_F(MioCopyThread, AClockGoingBackIsLoggedUntilItPassesTheOldTime)
{
    const SMvResolutionInfo r = Resolution1080i();
    CMioSession* p = Session(0, r);
    ASSERT_NE(p, nullptr);
    constexpr uint64_t kSecond = 10000000;
    const uint64_t t0 = 100 * kSecond;
    Clock()->SetTime(t0 - kSecond);
    p->ClockEventBegin();
    Clock()->SetTime(t0);
    p->ClockEventRound(true);
    const uint64_t nField = p->m_nFieldCounter.load();
    p->m_hFieldVSync.ResetEvent();
    m_debug.Clear();

    const uint64_t back[] = {t0 - kSecond, t0 - kSecond / 2, t0 - 1};
    for (const uint64_t nNow : back) {
        Clock()->SetTime(nNow);
        p->ClockEventRound(true);
        EXPECT_EQ(p->m_nFieldCounter.load(), nField);
        EXPECT_FALSE(IsSet(p->m_hFieldVSync));
    }
    std::vector<std::string> want;
    for (const uint64_t nNow : back)
        want.push_back(MioLine(u"[%d:%d]ClockEvent Down Now(%I64u)<B(%I64u)=%I64u>8.3ms", 0, 0, nNow, t0, t0 - nNow));
    EXPECT_EQ(m_debug.Lines(), want);

    // Past the old time the units count again.
    Clock()->SetTime(t0 + FrameCountToTime(3, r));
    p->ClockEventRound(true);
    EXPECT_GT(p->m_nFieldCounter.load(), nField);

    // More than 60 seconds back is the new reference: logged once, then
    // the next unit counts.
    Clock()->SetTime(t0 - 61 * kSecond);
    p->ClockEventRound(true);
    Clock()->SetTime(t0 - 61 * kSecond + FrameCountToTime(2, r));
    p->ClockEventRound(true);
    EXPECT_EQ(p->m_nFieldCounter.load(), TimeToFrameCount(t0 - 61 * kSecond + FrameCountToTime(2, r), r));
}

// ---- The threads on the card clock ----------------------------------------

// One second of the real-time clock: the counters follow its units and the
// copy thread ticks once per frame, on the frame event when interlaced and
// on every field event when progressive.
TEST_F(MioCopyThread, ThreadsCountUnitsAndTickOncePerFrame)
{
    m_bRunThreads = true;
    for (const SMvResolutionInfo& r : {Resolution1080i(), Resolution2160p()}) {
        CMioSession* p = Session(0, r);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->IsClockThreadRunning());
        ASSERT_TRUE(p->IsCopyThreadRunning());
        CMioThread& t = *p->GetMioThread();
        Clock()->StartRealTime();
        // The first field after the start sets the reference. The frame
        // counter is set only on a frame's first field, so when the clock's
        // first unit is a second field the frame counter is still 0 here:
        // both are waited for before the counts start.
        ASSERT_EQ(p->m_hFieldVSync.Wait(2000), WAIT_OBJECT_0);
        while (p->m_nFieldCounter.load() == 0 || p->m_nFrameCounter.load() == 0)
            ASSERT_EQ(p->m_hFieldVSync.Wait(2000), WAIT_OBJECT_0);
        const uint64_t nField0 = p->m_nFieldCounter.load();
        const uint64_t nFrame0 = p->m_nFrameCounter.load();
        const uint32_t nOutputs0 = t.GetLogCounter()[1];
        // About one second: 60 units of 60000/1001.
        while (p->m_nFieldCounter.load() < nField0 + 60) ASSERT_EQ(p->m_hFieldVSync.Wait(2000), WAIT_OBJECT_0);
        const uint64_t nFields = p->m_nFieldCounter.load() - nField0;
        const uint64_t nFrames = p->m_nFrameCounter.load() - nFrame0;
        const uint32_t nOutputs = t.GetLogCounter()[1] - nOutputs0;
        uint64_t nNow = 0;
        Clock()->GetTime(&nNow);
        const uint64_t nUnitNow = TimeToFrameCount(nNow, r);
        const uint64_t nFieldNow = p->m_nFieldCounter.load();
        Clock()->Stop();
        p->StopThreads();
        EXPECT_FALSE(p->IsCopyThreadRunning());
        EXPECT_FALSE(p->IsClockThreadRunning());

        // The counters are the clock's unit numbers, not counts since the
        // start.
        EXPECT_GE(nFieldNow, nField0 + 60);
        EXPECT_LE(nUnitNow - nFieldNow, 3u);
        EXPECT_NEAR(static_cast<double>(nFrames), nFields / 2.0, 1.5);
        const uint64_t nFramesOfOutput = r.eScanMode >= 3 ? nFields : nFields / 2;
        // A busy machine may let the copy thread miss an event, never add
        // one; a tick per field (interlaced) or per second frame
        // (progressive) falls outside.
        EXPECT_LE(nOutputs, nFramesOfOutput + 1);
        EXPECT_GE(nOutputs, nFramesOfOutput * 2 / 3);
        m_sessions.clear();
    }
}

// The manual clock left alone sends nothing: the 33 ms time-outs release
// the copy thread and the callers with both counters 0, and the threads
// still stop (the copy thread first, while the clock thread wakes it).
TEST_F(MioCopyThread, ASilentClockStillReleasesEveryWaiterAndTheThreadsStop)
{
    m_bRunThreads = true;
    CMioSession* p = Session(0);
    ASSERT_NE(p, nullptr);
    CMioThread& t = *p->GetMioThread();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(p->m_hFrameVSync.Wait(2000), WAIT_OBJECT_0);
        ASSERT_EQ(p->m_hFieldVSync.Wait(2000), WAIT_OBJECT_0);
        EXPECT_EQ(p->m_nFrameCounter.load(), 0u);
        EXPECT_EQ(p->m_nFieldCounter.load(), 0u);
    }
    // The threads carry the channel in their names.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string strName;
        std::getline(std::ifstream(entry.path() / "comm"), strName);
        names.push_back(strName);
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), "MioClock0:0"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "MioCopy0:0"), 1);
    const uint32_t nCopyLoops = t.GetLogCounter()[9];
    EXPECT_GE(nCopyLoops, 2u);
    EXPECT_GE(t.GetLogCounter()[8], 3u);
    p->StopThreads();
    // The clock no longer sets the thread's event once the threads ended.
    p->m_hClockEvent.ResetEvent();
    Clock()->StepUnits(2);
    EXPECT_FALSE(IsSet(p->m_hClockEvent));
    // The copy thread ended before the clock thread was asked to: after
    // the clock thread only a left-over signal could have woken it.
    const std::vector<std::string> lines = m_debug.Lines();
    const auto at = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) - lines.begin(); };
    EXPECT_LT(at("(Ext CopyThread)"), at("(Ext VsyncThread)"));
    EXPECT_LT(at("(Ext VsyncThread)"), static_cast<std::ptrdiff_t>(lines.size()));
}

// The copy thread waits for each frame's tick and works a moment; the
// renderers that fill its queue run at the same highest priority and
// compute for most of a period. It runs a real-time level above them
// (below the clock thread), so that a tick does not wait for their pass.
TEST_F(MioCopyThread, TheCopyThreadRunsAboveTheRenderersOfItsPriority)
{
    m_bRunThreads = true;
    CMioSession* p = Session(0);
    ASSERT_NE(p, nullptr);
    CMioThread& t = *p->GetMioThread();
    // Past its first loop the copy thread has its priority.
    for (int i = 0; i < 5 && t.GetLogCounter()[9] == 0; ++i) p->m_hFrameVSync.Wait(2000);
    ASSERT_GE(t.GetLogCounter()[9], 1u);
    CKwScheduling renderer;
    KwStartThread("kw-renderer", THREAD_PRIORITY_HIGHEST, [&] { renderer = KwThisThreadScheduling(); }).join();
    if (renderer.nPolicy != SCHED_FIFO) GTEST_SKIP() << "no real-time scheduling for this process";

    const auto scheduling = [](const std::string& strThread) {
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
            std::string strName;
            std::getline(std::ifstream(entry.path() / "comm"), strName);
            if (strName != strThread) continue;
            const pid_t tid = static_cast<pid_t>(std::stoi(entry.path().filename().string()));
            sched_param param {};
            sched_getparam(tid, &param);
            return CKwScheduling {sched_getscheduler(tid), param.sched_priority};
        }
        return CKwScheduling {-1, -1};
    };
    const CKwScheduling copy = scheduling("MioCopy0:0"), clock = scheduling("MioClock0:0");
    EXPECT_EQ(copy.nPolicy, SCHED_FIFO);
    EXPECT_GT(copy.nPriority, renderer.nPriority);
    EXPECT_LT(copy.nPriority, clock.nPriority);
    p->StopThreads();
}

// ---- Ticks ----------------------------------------------------------------

TEST_F(MioCopyThread, BufferedPlayHoldsTheStartFrameThenPlaysInTheFixedOrder)
{
    CMioSession* p = TickSession();
    ASSERT_NE(p, nullptr);
    p->PlayBuffer(100, 3);
    const std::vector<CTick> want = {
        {true, true, 3, 100}, {true, true, 3, 100}, {true, true, 3, 100}, {true, true, 2, 100}, {true, true, 2, 101}};
    EXPECT_EQ(Ticks(p, 5), want);
    EXPECT_EQ(p->GetMioThread()->GetPosition(), 102u);
    // A full tick of play, in its order.
    const std::vector<uint32_t> order = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x100000};
    EXPECT_EQ(m_bits, order);
    uint32_t nAll = 0;
    for (const uint32_t n : order) nAll |= n;
    EXPECT_EQ(p->GetMioThread()->GetLogCounter()[7], nAll);

    // The position wraps at the end position.
    p->GetMioThread()->SetPosition(p->GetMioThread()->GetEndPosition() - 1);
    Tick(p);
    EXPECT_EQ(p->GetMioThread()->GetPosition(), 0u);
    Clock()->StepUnits(4);
}

TEST_F(MioCopyThread, AScrubRunsThreeFullTicksAtItsFrameThenOutputsOnly)
{
    CMioSession* p = TickSession();
    ASSERT_NE(p, nullptr);
    p->Stop();
    p->Scrub(50);
    const std::vector<CTick> want = {
        {true, true, 3, 50}, {true, true, 3, 50}, {true, true, 3, 50}, {false, true, 3, 50}, {false, true, 3, 50}};
    EXPECT_EQ(Ticks(p, 5), want);
    // A change while scrubbed re-arms the scrub.
    p->PlaneWritten(0);
    EXPECT_TRUE(Tick(p).bFull);
    Clock()->StepUnits(4);
}

TEST_F(MioCopyThread, TchStopModeSilencesAStoppedChannelButNotAScrubbedOne)
{
    CMioSession* p = TickSession();
    ASSERT_NE(p, nullptr);
    CMioThread& t = *p->GetMioThread();
    struct CCase {
        const char* pszWhat;
        void (*fn)(CMioSession*);
        bool bTch;
        CTick want;
    };
    const CCase cases[] = {
        {"stopped", [](CMioSession* s) { s->Stop(); }, false, {false, true, 1, 0}},
        {"stopped, Tch", [](CMioSession* s) { s->Stop(); }, true, {false, false, 1, 0}},
        {"paused, Tch", [](CMioSession* s) { s->Pause(); }, true, {false, false, 4, 0}},
        {"scrubbed, Tch", [](CMioSession* s) { s->Scrub(0); }, true, {false, true, 3, 0}},
    };
    for (const CCase& c : cases) {
        c.fn(p);
        t.SetTchStopModeControl(c.bTch);
        Ticks(p, 3);
        EXPECT_EQ(Tick(p), c.want) << c.pszWhat;
    }
    Clock()->StepUnits(4);
}

// Stopping, pausing or scrubbing during the hold count ends the buffered
// play: the channel does not start again by itself.
TEST_F(MioCopyThread, StopPauseAndScrubEndABufferedPlay)
{
    CMioSession* p = TickSession();
    ASSERT_NE(p, nullptr);
    struct CCase {
        const char* pszWhat;
        void (*fn)(CMioSession*);
        int32_t nState;
    };
    const CCase cases[] = {
        {"stop", [](CMioSession* s) { s->Stop(); }, 1},
        {"stop and clear", [](CMioSession* s) { s->StopClear(); }, 1},
        {"pause", [](CMioSession* s) { s->Pause(); }, 4},
        {"scrub", [](CMioSession* s) { s->Scrub(7); }, 3},
    };
    for (const CCase& c : cases) {
        p->PlayBuffer(10, 4);
        Tick(p);
        c.fn(p);
        for (int i = 0; i < 6; ++i) {
            Tick(p);
            EXPECT_EQ(p->GetMioThread()->GetState(), c.nState) << c.pszWhat << " tick " << i;
        }
    }
    Clock()->StepUnits(4);
}

// A stop from another thread waits for the tick's buffered-play step, so
// the step cannot put the stopped channel back into its hold.
TEST_F(MioCopyThread, AStopWaitsForTheBufferedPlayStepOfTheTick)
{
    CMioSession* p = TickSession();
    ASSERT_NE(p, nullptr);
    p->PlayBuffer(10, 4);
    std::thread stopper;
    std::atomic<bool> bStopped {false};
    CKwEvent stopped;
    int32_t nStateInStep = 0;
    p->SetTickHookForTest([&](uint32_t nBit, uint32_t) {
        if (nBit != 0x1 || stopper.joinable()) return;
        stopper = std::thread([&] {
            p->Stop();
            bStopped = true;
            stopped.SetEvent();
        });
        stopped.Wait(50);
        nStateInStep = p->GetMioThread()->GetState();
    });
    p->CopyStep();
    stopper.join();
    EXPECT_EQ(nStateInStep, 3);
    EXPECT_TRUE(bStopped);
    EXPECT_EQ(p->GetMioThread()->GetState(), 1);
    p->SetTickHookForTest({});
    Clock()->StepUnits(2);
    p->CopyStep();
    EXPECT_EQ(p->GetMioThread()->GetState(), 1);
    Clock()->StepUnits(4);
}

TEST_F(MioCopyThread, ASuspendedTickDoesNothing)
{
    CMioSession* p = TickSession();
    ASSERT_NE(p, nullptr);
    p->Play(5);
    p->m_bSuspend = true;
    EXPECT_FALSE(p->CopyStep());
    EXPECT_EQ(m_nLists, 0);
    EXPECT_EQ(p->GetMioThread()->GetPosition(), 5u);
    p->m_bSuspend = false;
    EXPECT_EQ(Tick(p), (CTick {true, true, 2, 5}));
    Clock()->StepUnits(4);
}
