/*
 * Checks that events, the critical section and thread priorities follow Win32 rules on top of
 * Linux threads. The event and lock tests judge by wait results and by a count that lost updates
 * would lower. The priority tests start threads through KwStartThread or KwStartWokenThread, let
 * each record its own scheduling from inside, and compare only after join, which makes the plain
 * locals written there readable. Where real-time scheduling is refused, the expectations adapt or
 * the test skips.
 */
#include "platform/CriticalSection.h"
#include "platform/Event.h"
#include "platform/ThreadPriority.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <string>
#include <thread>
#include <vector>

TEST(KwEvent, ResetModes)
{
    // The arguments are manual-reset, then initially signalled: this event starts set, and the
    // first successful wait uses the signal up.
    CKwEvent autoReset(FALSE, TRUE);
    ASSERT_TRUE(autoReset.IsValid());
    EXPECT_EQ(autoReset.Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(autoReset.Wait(0), WAIT_TIMEOUT);   // one waiter went through
    autoReset.SetEvent();
    EXPECT_EQ(autoReset.Wait(0), WAIT_OBJECT_0);

    CKwEvent manual(TRUE, FALSE);
    EXPECT_EQ(manual.Wait(0), WAIT_TIMEOUT);
    manual.SetEvent();
    // Two waits in a row pass because a manual-reset event stays signalled until ResetEvent.
    EXPECT_EQ(manual.Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(manual.Wait(0), WAIT_OBJECT_0);
    manual.ResetEvent();
    EXPECT_EQ(manual.Wait(0), WAIT_TIMEOUT);
}

TEST(KwEvent, WakesAWaiterOnAnotherThread)
{
    CKwEvent ev;
    std::atomic<DWORD> dwResult {WAIT_FAILED};
    // The set below may come before or after this wait begins; the event keeps its signal, so both
    // orders end in WAIT_OBJECT_0.
    std::thread waiter([&] { dwResult = ev.Wait(10000); });
    ev.SetEvent();
    waiter.join();
    EXPECT_EQ(dwResult.load(), WAIT_OBJECT_0);
}

TEST(CriticalSection, ReentrantAndExclusive)
{
    CCriticalSection cs;
    {
        std::lock_guard outer(cs);
        std::lock_guard inner(cs);   // the owner takes it again
    }
    // Read, yield, write: any two holders at once lose an increment.
    int nCount = 0;
    constexpr int kThreads = 4, kRounds = 2000;
    // Holds the threads back until all four are ready, so that their rounds overlap instead of
    // running one thread after another.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            start.arrive_and_wait();
            for (int i = 0; i < kRounds; ++i) {
                cs.Lock();
                const int n = nCount;
                std::this_thread::yield();
                nCount = n + 1;
                cs.Unlock();
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(nCount, kThreads * kRounds);
}

TEST(ThreadPriority, NamedThreadBelowNormalIsNiceFive)
{
    std::string strName;
    // Outside the nice range of -20 to 19, so a value that was never written cannot pass for a
    // real one.
    int nNice = -100;
    std::thread t = KwStartThread("kw-below-normal-thread", THREAD_PRIORITY_BELOW_NORMAL, [&] {
        char sz[32] = {};
        pthread_getname_np(pthread_self(), sz, sizeof sz);
        strName = sz;
        errno = 0;
        nNice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    });
    t.join();
    // Linux keeps 15 characters of a thread name, so the 22 given come back cut.
    EXPECT_EQ(strName, "kw-below-normal");
    EXPECT_EQ(nNice, 5);
}

TEST(ThreadPriority, TimeCriticalRunsWithOrWithoutTheRight)
{
    // Without the right to real-time scheduling the thread still runs, at
    // normal priority.
    int nPolicy = -1;
    bool bExact = false;
    std::thread t = KwStartThread("kw-clock", THREAD_PRIORITY_NORMAL, [&] {
        bExact = KwSetThisThreadPriority(THREAD_PRIORITY_TIME_CRITICAL);
        sched_param param {};
        pthread_getschedparam(pthread_self(), &nPolicy, &param);
    });
    t.join();
    // The returned flag has to agree with the policy the kernel reports for the thread.
    EXPECT_EQ(nPolicy, bExact ? SCHED_FIFO : SCHED_OTHER);
}

// One core: a thread of the highest priority computes, sets the tick a
// woken thread of that priority waits for and computes on until that
// thread has run. Run to its wait's end only, the woken thread would have
// waited for the whole pass (bounded here at a second).
TEST(ThreadPriority, AWokenThreadRunsWhileAComputingOneOfItsPriorityHoldsTheCore)
{
    // Takes the first core this process may use, since a restricted affinity mask can leave out
    // core 0.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int nCpu = 0;
    while (nCpu < CPU_SETSIZE && !CPU_ISSET(nCpu, &allowed)) ++nCpu;
    ASSERT_LT(nCpu, CPU_SETSIZE);
    const auto pinToTheCore = [nCpu] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(nCpu, &one);
        return pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
    };

    CKwEvent tick(FALSE, FALSE);
    std::atomic<bool> bWaiting {false}, bWokenPinned {false}, bWokenRan {false};
    CKwScheduling woken, computing, timeCritical;
    bool bRanWhileComputing = false;
    std::thread wokenThread = KwStartWokenThread("kw-woken", THREAD_PRIORITY_HIGHEST, [&] {
        woken = KwThisThreadScheduling();
        bWokenPinned = pinToTheCore();
        // Raised after pinning, so the computing thread starts only once this one is bound to the
        // shared core.
        bWaiting = true;
        tick.Wait(INFINITE);
        bWokenRan = true;
    });
    while (!bWaiting) std::this_thread::yield();
    KwStartThread("kw-computing", THREAD_PRIORITY_HIGHEST, [&] {
        computing = KwThisThreadScheduling();
        if (computing.nPolicy != SCHED_FIFO || !pinToTheCore()) return;
        tick.SetEvent();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        // Spins without yielding: under SCHED_FIFO a thread of equal priority would not get the
        // core, so the flag turns true in time only if the woken thread preempts this one.
        while (!bWokenRan.load() && std::chrono::steady_clock::now() < until) {
        }
        bRanWhileComputing = bWokenRan.load();
    }).join();
    // Frees the woken thread when the computing one left before setting the tick; otherwise the
    // join would never return.
    tick.SetEvent();
    wokenThread.join();
    KwStartThread("kw-time-critical", THREAD_PRIORITY_TIME_CRITICAL, [&] { timeCritical = KwThisThreadScheduling(); }).join();
    // The skip waits until every thread is joined, because destroying a joinable std::thread ends
    // the process.
    if (computing.nPolicy != SCHED_FIFO) GTEST_SKIP() << "no real-time scheduling for this process";

    EXPECT_TRUE(bWokenPinned);
    EXPECT_TRUE(bRanWhileComputing);
    EXPECT_EQ(woken.nPolicy, SCHED_FIFO);
    EXPECT_GT(woken.nPriority, computing.nPriority);
    EXPECT_LT(woken.nPriority, timeCritical.nPriority);
}
