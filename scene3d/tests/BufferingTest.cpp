/*
 * Tests a worker thread that runs a job on request, and the output job built on it. The test jobs
 * override func, which runs on the worker, while the test thread drives them through Request,
 * WaitDone, SetPriority and Close. Atomics and events carry state between the two threads, so a
 * job's settings have to be in place before Request. The last test runs COutputBufferCtrl against
 * a recording frame control and checks which pointers arrive there.
 */
#include "scene3d/Lumora3DRender2/kit/Buffering.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/Event.h"
#include "platform/ThreadPriority.h"
#include "scene3d/Lumora3DRender2/kit/OutputBufferCtrl.h"

namespace {

// Counts its runs and flags two at once; answers what the test sets.
class CCountingJob : public CBuffering {
public:
    CCountingJob() : CBuffering(THREAD_PRIORITY_NORMAL) {}
    // Close has to come here and not later: after this destructor the members that func uses are
    // gone and a virtual call no longer reaches this override.
    ~CCountingJob() override { Close(); }
    int func() override
    {
        // The count passes 1 only if another run is still inside; the flag is never cleared, so a
        // single overlap is enough to show at the end.
        if (++m_nInside > 1) m_bOverlap = true;
        ++m_nRuns;
        if (m_bHold) m_evRelease.Wait(INFINITE);
        // Long enough for a second run to start beside this one if the
        // worker let it.
        for (int i = 0; i < 200; ++i) std::this_thread::yield();
        --m_nInside;
        return m_nAnswer;
    }
    std::atomic<int> m_nInside {0};
    std::atomic<int> m_nRuns {0};
    std::atomic<bool> m_bOverlap {false};
    std::atomic<int> m_nAnswer {1};
    std::atomic<bool> m_bHold {false};
    // Starts unsignalled, so a run with m_bHold set blocks until the test sets it.
    CKwEvent m_evRelease {TRUE, FALSE};
};

} // namespace

TEST(Buffering, DoneAtOnceAfterConstructionAndTimesOutOnARunningJob)
{
    CCountingJob job;
    EXPECT_EQ(job.WaitDone(0), WAIT_OBJECT_0);
    EXPECT_EQ(job.IsBusy(), 0);
    job.m_bHold = true;
    job.Request();
    EXPECT_EQ(job.IsBusy(), 1);
    EXPECT_EQ(job.WaitDone(10), WAIT_TIMEOUT);
    // Without this the held run would never return, and the endless wait below would hang.
    job.m_evRelease.SetEvent();
    EXPECT_EQ(job.WaitDone(INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(job.IsBusy(), 0);
    EXPECT_EQ(job.m_nRuns, 1);
}

// Two requests in a row may be served by one run or by two, depending on how far the worker has
// got. 300 pairs therefore give between 300 and 600 runs.
TEST(Buffering, QuickRequestsRunTheJobOnceOrTwiceNeverTwoAtOnce)
{
    constexpr int kPairs = 300;
    CCountingJob job;
    for (int i = 0; i < kPairs; ++i) {
        job.Request();
        job.Request();
        ASSERT_EQ(job.WaitDone(INFINITE), WAIT_OBJECT_0);
    }
    // Closing first ends the worker, so the counters can no longer change while they are compared.
    job.Close();
    EXPECT_FALSE(job.m_bOverlap);
    EXPECT_GE(job.m_nRuns, kPairs);
    EXPECT_LE(job.m_nRuns, 2 * kPairs);
}

TEST(Buffering, AfterTheJobAnsweredZeroOnlyARestartRunsItAgain)
{
    CCountingJob job;
    job.m_nAnswer = 0;
    job.Request();
    ASSERT_EQ(job.WaitDone(INFINITE), WAIT_OBJECT_0);
    ASSERT_EQ(job.m_nRuns, 1);
    // The answer is 1 again before the next request, so what prevents a second run is the ended
    // thread and not the job's answer.
    job.m_nAnswer = 1;
    // The thread has ended, its object stays: the request only marks busy.
    job.Request();
    EXPECT_EQ(job.IsBusy(), 1);
    EXPECT_EQ(job.WaitDone(30), WAIT_TIMEOUT);
    // This is the priority the job was constructed with, so nothing restarts and the request stays
    // pending.
    job.SetPriority(THREAD_PRIORITY_NORMAL);
    EXPECT_EQ(job.WaitDone(30), WAIT_TIMEOUT);
    EXPECT_EQ(job.m_nRuns, 1);
    // Another priority starts a new thread, idle: the old request is gone.
    job.SetPriority(THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_EQ(job.WaitDone(0), WAIT_OBJECT_0);
    EXPECT_EQ(job.IsBusy(), 0);
    EXPECT_EQ(job.m_nRuns, 1);
    job.Request();
    EXPECT_EQ(job.WaitDone(INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(job.m_nRuns, 2);
}

TEST(Buffering, AfterCloseRequestsAreIgnoredAndWaitsNeverBlock)
{
    CCountingJob job;
    job.Close();
    job.Request();
    EXPECT_EQ(job.IsBusy(), 0);
    // An ignored request must leave the done state set; otherwise this endless wait would never
    // return.
    EXPECT_EQ(job.WaitDone(INFINITE), WAIT_OBJECT_0);
    // Neither a start nor a new priority may revive a closed object, which the run count of 0
    // confirms.
    job.StartThread(true);
    job.SetPriority(THREAD_PRIORITY_BELOW_NORMAL);
    job.Request();
    EXPECT_EQ(job.IsBusy(), 0);
    EXPECT_EQ(job.m_nRuns, 0);
}

namespace {

// Orders two moments on different threads: the end of the job and the return of delete each take
// the next number, so the smaller one came first.
std::atomic<int> s_nSequence {0};

// A job that finishes only once its object's destruction has begun, and
// then touches nothing of the object.
class CDestroyedWhileRunning : public CBuffering {
public:
    CDestroyedWhileRunning(CKwEvent* pInside, CKwEvent* pDestroying, std::atomic<int>* pJobEnd)
        : CBuffering(THREAD_PRIORITY_NORMAL), m_pInside(pInside), m_pDestroying(pDestroying), m_pJobEnd(pJobEnd)
    {
    }
    ~CDestroyedWhileRunning() override
    {
        // The event is set before Close because func waits for it; the other way round, Close
        // would wait for a job that cannot finish.
        m_pDestroying->SetEvent();
        Close();
    }
    int func() override
    {
        // Both pointers are copied before m_pInside is signalled, since from then on the test may
        // begin to destroy the object.
        CKwEvent* pDestroying = m_pDestroying;
        std::atomic<int>* pJobEnd = m_pJobEnd;
        m_pInside->SetEvent();
        pDestroying->Wait(INFINITE);
        // The delay gives a destructor that does not wait the time to return first, which would
        // show as a zero or a larger nJobEnd.
        for (int i = 0; i < 2000; ++i) std::this_thread::yield();
        *pJobEnd = ++s_nSequence;
        return 1;
    }

private:
    CKwEvent* m_pInside;
    CKwEvent* m_pDestroying;
    std::atomic<int>* m_pJobEnd;
};

} // namespace

TEST(Buffering, DestructionWaitsForTheRunningJob)
{
    CKwEvent evInside(TRUE, FALSE), evDestroying(TRUE, FALSE);
    std::atomic<int> nJobEnd {0};
    auto* pJob = new CDestroyedWhileRunning(&evInside, &evDestroying, &nJobEnd);
    pJob->Request();
    // Deleting before the job is inside func would not test the wait for a running job.
    ASSERT_EQ(evInside.Wait(10000), WAIT_OBJECT_0);
    delete pJob;
    const int nDeleted = ++s_nSequence;
    ASSERT_NE(nJobEnd, 0);
    EXPECT_LT(nJobEnd, nDeleted);
}

namespace {

// A board line that records what OutputBuffer was handed, reading the
// pair while the call lasts (the address is only valid then).
class CRecordingFrameCtrl : public CVyrFrameCtrl {
public:
    int GetOutputWidth() override { return 1920; }
    int GetOutputHeight() override { return 1080; }
    int GetOutputDevice() override { return 0; }
    int GetOutputFieldOrder() override { return 0; }
    int GetOutputOption() override { return 0; }
    int GetOutputImageWidth() override { return 1920; }
    int GetOutputImageHeight() override { return 1080; }
    int GetOutputBufferMax() override { return 4; }
    int64_t OutputBuffer(const unsigned char* pFrame) override
    {
        m_handed.push_back(pFrame);
        const auto* pPair = reinterpret_cast<const unsigned char* const*>(pFrame);
        m_pairs.push_back({pPair[0], pPair[1]});
        return 0;
    }
    bool IsInputEnable(int) override { return false; }
    int GetInputCount() override { return 0; }
    int GetInputWidth() override { return 0; }
    int GetInputHeight() override { return 0; }
    int GetInputSingle() override { return 0; }
    int GetInputFieldOrder() override { return 0; }
    int GetInputOption() override { return 0; }
    int GetInputImageWidth() override { return 0; }
    int GetInputImageHeight() override { return 0; }
    unsigned char* InputBuffer(int) override { return nullptr; }

    std::vector<const unsigned char*> m_handed;
    struct CPair {
        const unsigned char* pFirst;
        const unsigned char* pSecond;
    };
    std::vector<CPair> m_pairs;
};

} // namespace

TEST(OutputBufferCtrl, HandsFillAloneOrTheFillKeyPair)
{
    // Pixel pointers that are never dereferenced by the job; 16 bytes so
    // the recorder may read a "pair" from the single fill pointer too.
    alignas(8) unsigned char fill[16] = {}, key[16] = {};
    enum { kNothing, kFill, kPair };
    const struct { const char* what; bool bFrameCtrl; unsigned char* pFill; unsigned char* pKey; int nSingle; int nWant; }
        cases[] = {
            {"single", true, fill, fill, 1, kFill},
            {"pair", true, fill, key, 0, kPair},
            {"null key", true, fill, nullptr, 0, kNothing},
            {"null key single", true, fill, nullptr, 1, kNothing},
            {"null fill", true, nullptr, key, 0, kNothing},
            {"no frame control", false, fill, key, 0, kNothing},
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordingFrameCtrl line;
        // Declared after line, so it is destroyed first and its worker cannot outlive the frame
        // control it points to.
        COutputBufferCtrl ctrl(0);
        ctrl.m_pFrameCtrl = c.bFrameCtrl ? &line : nullptr;
        ctrl.m_pFill = c.pFill;
        ctrl.m_pKey = c.pKey;
        ctrl.m_bSingle = static_cast<unsigned char>(c.nSingle);
        ctrl.Request();
        ASSERT_EQ(ctrl.WaitDone(INFINITE), WAIT_OBJECT_0);
        // A refused combination still has to complete its request: WaitDone succeeded above
        // although nothing was handed over.
        if (c.nWant == kNothing) {
            EXPECT_TRUE(line.m_handed.empty());
            continue;
        }
        ASSERT_EQ(line.m_handed.size(), 1u);
        if (c.nWant == kFill) {
            // In single mode the fill pointer itself is passed. In the pair case the argument
            // points to two pointers, so the recorded contents are compared and not the address.
            EXPECT_EQ(line.m_handed[0], fill);
        } else {
            EXPECT_EQ(line.m_pairs[0].pFirst, fill);
            EXPECT_EQ(line.m_pairs[0].pSecond, key);
        }
    }
}
