#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ClockMutex.h"
#include "platform/ClockWait.h"
#include "platform/Event.h"
#include "platform/ThreadName.h"
#include "platform/tests/NudgedWaiter.h"

namespace {

// A virtual clock installed for one test.
class CInstalledClock : public CKwVirtualClock {
public:
    CInstalledClock() { KwSetClock(this); }
};

std::thread Start(std::function<void()> fn) { return std::thread(KwClockThreadBody(std::move(fn))); }

} // namespace

TEST(VirtualClock, ThousandSleepsRunWithoutRealTime)
{
    CInstalledClock clock;
    std::atomic<bool> bDone {false};
    const auto begin = std::chrono::steady_clock::now();
    std::thread t = Start([&] {
        for (int i = 0; i < 1000; ++i) Sleep(10);
        bDone = true;
    });
    ASSERT_TRUE(clock.RunUntil([&] { return bDone.load(); })) << clock.GetStallReport();
    t.join();
    EXPECT_EQ(clock.Now(), 10000u);
    EXPECT_EQ(GetTickCount64(), 10000u);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
}

TEST(VirtualClock, DeadlinesWakeInTimeThenArrivalOrder)
{
    CInstalledClock clock;
    std::mutex mutex;
    std::vector<std::pair<char, uint64_t>> woken;
    std::vector<std::thread> threads;
    // Each sleeper reaches its wait before the next starts (RunFor(0) lets
    // every thread reach a wait), so the two 7s keep their order.
    for (const auto& sleeper : {std::pair {'A', 7}, std::pair {'B', 5}, std::pair {'C', 7}}) {
        const char name = sleeper.first;
        const int ms = sleeper.second;
        threads.push_back(Start([&, name, ms] {
            Sleep(static_cast<DWORD>(ms));
            std::lock_guard lock(mutex);
            woken.emplace_back(name, GetTickCount64());
        }));
        ASSERT_TRUE(clock.RunFor(0));
    }
    std::vector<std::pair<uint64_t, uint64_t>> steps;
    clock.AddAdvanceListener([&](uint64_t nFrom, uint64_t nTo) { steps.emplace_back(nFrom, nTo); });
    ASSERT_TRUE(clock.RunFor(10)) << clock.GetStallReport();
    for (auto& t : threads) t.join();
    const std::vector<std::pair<char, uint64_t>> expected {{'B', 5}, {'A', 7}, {'C', 7}};
    EXPECT_EQ(woken, expected);
    const std::vector<std::pair<uint64_t, uint64_t>> expectedSteps {{0, 5}, {5, 7}, {7, 10}};
    EXPECT_EQ(steps, expectedSteps);
}

TEST(VirtualClock, TimedWaitsEndOnVirtualTimeOrWhenSignalled)
{
    CInstalledClock clock;
    CKwEvent event(TRUE, FALSE);
    std::mutex mutex;
    std::condition_variable cv;
    bool bFlag = false;
    DWORD dwTimedOut = 0, dwSignalled = 0;
    uint64_t nTimedOutAt = 0, nFlagAt = 0, nPredTimeoutAt = 0;
    bool bPred = true, bPredTimeout = true;
    std::atomic<int> nDone {0};
    std::vector<std::thread> threads;
    threads.push_back(Start([&] {
        dwTimedOut = event.Wait(50);
        nTimedOutAt = GetTickCount64();
        ++nDone;
    }));
    threads.push_back(Start([&] {
        dwSignalled = event.Wait(INFINITE);
        ++nDone;
    }));
    threads.push_back(Start([&] {
        std::unique_lock lock(mutex);
        bPredTimeout = KwWaitFor(cv, lock, 30, [] { return false; });
        nPredTimeoutAt = GetTickCount64();
        bPred = KwWaitFor(cv, lock, INFINITE, [&] { return bFlag; });
        nFlagAt = GetTickCount64();
        ++nDone;
    }));
    ASSERT_TRUE(clock.RunFor(100)) << clock.GetStallReport();
    EXPECT_EQ(dwTimedOut, static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(nTimedOutAt, 50u);
    EXPECT_FALSE(bPredTimeout);
    EXPECT_EQ(nPredTimeoutAt, 30u);
    // Without a deadline left, a run that waits for more gives up at once.
    EXPECT_FALSE(clock.RunUntil([&] { return nDone == 3; }));
    event.SetEvent();
    {
        std::lock_guard lock(mutex);
        bFlag = true;
    }
    cv.notify_all();
    ASSERT_TRUE(clock.RunUntil([&] { return nDone == 3; })) << clock.GetStallReport();
    for (auto& t : threads) t.join();
    EXPECT_EQ(dwSignalled, static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(bPred);
    EXPECT_EQ(nFlagAt, 100u);
}

TEST(VirtualClock, WatchdogNamesTheWaiters)
{
    CInstalledClock clock;
    clock.SetWatchdog(200);
    std::mutex outside;
    std::unique_lock held(outside);
    std::thread blocked = Start([&] {
        KwNameThisThread("OutsideWait");
        Sleep(5);
        std::lock_guard lock(outside);
    });
    std::thread sleeper = Start([&] {
        KwNameThisThread("Sleeper");
        Sleep(1000);
    });
    EXPECT_FALSE(clock.RunFor(100));
    const std::string strReport = clock.GetStallReport();
    EXPECT_NE(strReport.find("\"OutsideWait\": blocked outside the clock"), std::string::npos) << strReport;
    EXPECT_NE(strReport.find("\"Sleeper\": waits in Sleep until 1000 ms"), std::string::npos) << strReport;
    held.unlock();
    ASSERT_TRUE(clock.RunFor(1000)) << clock.GetStallReport();
    blocked.join();
    sleeper.join();
}

// A lock held over a sleep on the virtual clock: the waiter for it waits
// on the clock, so the sleep ends, and it gets the lock only when the
// holder's last unlock of its two gives it back.
TEST(VirtualClock, ALockWaitWaitsOnTheClockUntilTheLastUnlock)
{
    CInstalledClock clock;
    clock.SetWatchdog(1000);
    CKwClockMutex mutex;
    std::atomic<bool> bInside {false}, bHolding {false};
    std::atomic<int> nDone {0}, nOverlaps {0};
    uint64_t nTakenAt = 0;
    std::thread holder = Start([&] {
        std::lock_guard outer(mutex);
        std::lock_guard inner(mutex);
        bInside = true;
        bHolding = true;
        Sleep(10);
        mutex.unlock();
        Sleep(6);
        bInside = false;
        mutex.lock();   // for the guard's unlock
        ++nDone;
    });
    ASSERT_TRUE(clock.RunUntil([&] { return bHolding.load(); })) << clock.GetStallReport();
    std::thread waiter = Start([&] {
        EXPECT_FALSE(mutex.try_lock());
        std::lock_guard lock(mutex);
        if (bInside) ++nOverlaps;
        nTakenAt = GetTickCount64();
        ++nDone;
    });
    ASSERT_TRUE(clock.RunUntil([&] { return nDone == 2; })) << clock.GetStallReport();
    holder.join();
    waiter.join();
    EXPECT_EQ(nOverlaps, 0);
    EXPECT_EQ(nTakenAt, 16u);
}

// A condition wait whose lock another thread holds over a sleep: the
// wait's own time-out still comes on time, and its lock taken again on the
// way out is a wait on the clock inside the first one.
TEST(VirtualClock, AConditionWaitOverAClockLockTimesOutWhileAnotherHoldsTheLock)
{
    CInstalledClock clock;
    clock.SetWatchdog(1000);
    CKwClockMutex mutex;
    std::condition_variable_any cv;
    std::atomic<int> nDone {0};
    bool bResult = true;
    uint64_t nEndedAt = 0, nHolderAt = 0;
    std::thread waiter = Start([&] {
        std::unique_lock lock(mutex);
        bResult = KwWaitFor(cv, lock, 50, [] { return false; });
        nEndedAt = GetTickCount64();
        ++nDone;
    });
    std::thread holder = Start([&] {
        Sleep(10);
        std::lock_guard lock(mutex);
        // Nudged while it holds the lock: the waiter wakes and waits for it.
        cv.notify_all();
        Sleep(30);
        nHolderAt = GetTickCount64();
        ++nDone;
    });
    ASSERT_TRUE(clock.RunUntil([&] { return nDone == 2; })) << clock.GetStallReport();
    waiter.join();
    holder.join();
    EXPECT_FALSE(bResult);
    EXPECT_EQ(nHolderAt, 40u);
    EXPECT_EQ(nEndedAt, 50u);
}

// Without a virtual clock the lock excludes and hands over between busy
// threads, re-entrantly for its holder.
TEST(ClockMutex, ExcludesAndHandsOverUnderContention)
{
    CKwClockMutex mutex;
    std::atomic<bool> bInside {false};
    std::atomic<int> nOverlaps {0};
    long nCount = 0;
    constexpr int kThreads = 4, kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                std::lock_guard lock(mutex);
                if (bInside.exchange(true)) ++nOverlaps;
                std::lock_guard again(mutex);
                ++nCount;
                if (i % 64 == 0) std::this_thread::yield();
                bInside = false;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(nOverlaps, 0);
    EXPECT_EQ(nCount, long(kThreads) * kRounds);
    EXPECT_FALSE(mutex.HeldByMe());
    mutex.lock();
    EXPECT_TRUE(mutex.HeldByMe());
    std::thread([&] {
        EXPECT_FALSE(mutex.try_lock());
        mutex.unlock();   // not the holder's: changes nothing
    }).join();
    EXPECT_TRUE(mutex.HeldByMe());
    mutex.unlock();
    EXPECT_FALSE(mutex.HeldByMe());
}

// A waiter that a nudge leaves waiting (its condition still false) looks
// at its condition and goes back into its wait with its lock taken; the
// clock asks it again as it does, so the next step follows at once rather
// than after a pause.
TEST(VirtualClock, AWaiterANudgeLeavesWaitingLetsTheNextStepComeWithoutAPause)
{
    CInstalledClock clock;
    const CNudgedWaiterRun run = RunNudgedWaiter(clock, 300);
    ASSERT_TRUE(run.bRan) << clock.GetStallReport();
    EXPECT_EQ(clock.Now(), 300u);
    EXPECT_EQ(run.nNudges, 300);
    // A waiter held up between its look and its wait (the machine busy)
    // may still cost one now and then; a clock that waited for its polls
    // pauses on nearly every round.
    EXPECT_LT(clock.GetPauses(), 30u);
}

// A waiter whose condition another thread made true without a word is told
// so by the clock, instead of being left to its own next look.
TEST(VirtualClock, AWaiterWhoseConditionCameTrueUnannouncedIsToldAtOnce)
{
    CInstalledClock clock;
    std::mutex mutex;
    std::condition_variable cv;
    int nGiven = 0;   // guarded by mutex
    std::atomic<int> nTaken {0}, nDone {0};
    constexpr int kRounds = 20;
    std::thread taker = Start([&] {
        std::unique_lock lock(mutex);
        for (int i = 0; i < kRounds; ++i) {
            KwWaitFor(cv, lock, INFINITE, [&] { return nGiven > nTaken; });
            ++nTaken;
        }
        ++nDone;
    });
    std::thread giver = Start([&] {
        for (int i = 0; i < kRounds; ++i) {
            {
                std::lock_guard lock(mutex);
                ++nGiven;
            }
            Sleep(1);
        }
        ++nDone;
    });
    ASSERT_TRUE(clock.RunUntil([&] { return nDone == 2; })) << clock.GetStallReport();
    giver.join();
    taker.join();
    EXPECT_EQ(nTaken, kRounds);
    EXPECT_EQ(clock.Now(), uint64_t(kRounds));
    // A clock that waited for the waiter's own look pauses many times a round.
    EXPECT_LT(clock.GetPauses(), uint64_t(kRounds));
}
