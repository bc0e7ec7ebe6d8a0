#pragma once
// A waiter that every step's nudge leaves waiting, for the virtual clock's
// test and benchmark. A nudger thread notifies the waiter's condition
// without making it true, waits until the waiter has begun its look (which
// takes a moment and holds the waiter's lock) and then sleeps 1 ms on the
// clock, nRounds times, so that the clock finds the waiter's lock taken on
// every round and must step again as soon as the waiter is back in its
// wait. The caller has installed the clock and drives it here.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/ClockWait.h"
#include "platform/VirtualClock.h"

struct CNudgedWaiterRun {
    bool bRan = false;   // the clock ran the rounds to their end
    int nNudges = 0;
};

inline CNudgedWaiterRun RunNudgedWaiter(CKwVirtualClock& clock, int nRounds)
{
    CNudgedWaiterRun run;
    std::mutex mutex;
    std::condition_variable cv;
    bool bEnd = false;   // guarded by mutex
    std::atomic<int> nLooks {0};
    std::atomic<bool> bDone {false};
    std::atomic<std::thread::id> waiterId {};
    std::thread waiter(KwClockThreadBody([&] {
        waiterId = std::this_thread::get_id();
        std::unique_lock lock(mutex);
        KwWaitFor(cv, lock, INFINITE, [&] {
            if (std::this_thread::get_id() != waiterId.load()) return bEnd;   // the clock asking
            ++nLooks;
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(30);
            while (std::chrono::steady_clock::now() < until) {
            }
            return bEnd;
        });
    }));
    std::thread nudger(KwClockThreadBody([&] {
        for (int i = 0; i < nRounds; ++i) {
            const int nBefore = nLooks;
            {
                std::lock_guard lock(mutex);
                ++run.nNudges;
            }
            cv.notify_all();
            while (nLooks == nBefore) std::this_thread::yield();
            Sleep(1);
        }
        {
            std::lock_guard lock(mutex);
            bEnd = true;
        }
        cv.notify_all();
        bDone = true;
    }));
    run.bRan = clock.RunUntil([&] { return bDone.load(); });
    nudger.join();
    waiter.join();
    return run;
}
