// Real time per step of the virtual clock. A sleeper alone measures the
// clock's own round: the step, the wake-up and the next wait. The nudged
// waiter adds a second thread woken by every step's nudger, whose look at
// its condition holds its lock while the clock looks: the clock must step
// again as soon as it is back in its wait, not after a pause. "pauses"
// counts the clock's waits that ended by time instead of by a wake-up.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/ClockWait.h"
#include "platform/VirtualClock.h"

namespace {

constexpr int kSteps = 200;

void BM_VirtualClockSleeperSteps(benchmark::State& state)
{
    double dPauses = 0;
    for (auto _ : state) {
        CKwVirtualClock clock;
        KwSetClock(&clock);
        std::atomic<bool> bDone {false};
        std::thread t(KwClockThreadBody([&] {
            for (int i = 0; i < kSteps; ++i) Sleep(1);
            bDone = true;
        }));
        if (!clock.RunUntil([&] { return bDone.load(); })) state.SkipWithError("the clock stalled");
        t.join();
        dPauses += double(clock.GetPauses());
        KwSetClock(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
    state.counters["pauses"] = benchmark::Counter(dPauses, benchmark::Counter::kAvgIterations);
}

void BM_VirtualClockNudgedWaiterSteps(benchmark::State& state)
{
    double dPauses = 0;
    for (auto _ : state) {
        CKwVirtualClock clock;
        KwSetClock(&clock);
        std::mutex mutex;
        std::condition_variable cv;
        bool bEnd = false;
        std::atomic<int> nLooks {0};
        std::atomic<bool> bDone {false};
        std::atomic<std::thread::id> waiterId {};
        std::thread waiter(KwClockThreadBody([&] {
            waiterId = std::this_thread::get_id();
            std::unique_lock lock(mutex);
            KwWaitFor(cv, lock, INFINITE, [&] {
                if (std::this_thread::get_id() != waiterId.load()) return bEnd;
                ++nLooks;
                const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(30);
                while (std::chrono::steady_clock::now() < until) {
                }
                return bEnd;
            });
        }));
        std::thread nudger(KwClockThreadBody([&] {
            for (int i = 0; i < kSteps; ++i) {
                const int nBefore = nLooks;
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
        if (!clock.RunUntil([&] { return bDone.load(); })) state.SkipWithError("the clock stalled");
        nudger.join();
        waiter.join();
        dPauses += double(clock.GetPauses());
        KwSetClock(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
    state.counters["pauses"] = benchmark::Counter(dPauses, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_VirtualClockSleeperSteps)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VirtualClockNudgedWaiterSteps)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
