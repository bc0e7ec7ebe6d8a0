// Real time per step of the virtual clock. A sleeper alone measures the
// clock's own round: the step, the wake-up and the next wait. The nudged
// waiter adds a second thread woken by every step's nudger, whose look at
// its condition holds its lock while the clock looks: the clock must step
// again as soon as it is back in its wait, not after a pause. "pauses"
// counts the clock's waits that ended by time instead of by a wake-up.

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/VirtualClock.h"
#include "platform/tests/NudgedWaiter.h"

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

// Eight sleepers of periods 1 to 8 ms: each step wakes the one due (a
// playout's ticker, renderer and board threads each keep time this way).
void BM_VirtualClockEightSleepersSteps(benchmark::State& state)
{
    constexpr int kThreads = 8;
    double dSteps = 0;
    for (auto _ : state) {
        CKwVirtualClock clock;
        KwSetClock(&clock);
        std::atomic<int> nDone {0};
        std::vector<std::thread> threads;
        for (int k = 1; k <= kThreads; ++k)
            threads.emplace_back(KwClockThreadBody([&, k] {
                for (int i = 0; i < kSteps / k; ++i) Sleep(DWORD(k));
                ++nDone;
            }));
        int nSteps = 0;
        const int nListener = clock.AddAdvanceListener([&](uint64_t, uint64_t) { ++nSteps; });
        if (!clock.RunUntil([&] { return nDone.load() == kThreads; })) state.SkipWithError("the clock stalled");
        for (auto& t : threads) t.join();
        clock.RemoveAdvanceListener(nListener);
        dSteps += nSteps;
        KwSetClock(nullptr);
    }
    state.counters["steps"] = benchmark::Counter(dSteps, benchmark::Counter::kAvgIterations);
    state.counters["per_step"] = benchmark::Counter(dSteps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VirtualClockNudgedWaiterSteps(benchmark::State& state)
{
    double dPauses = 0;
    for (auto _ : state) {
        CKwVirtualClock clock;
        KwSetClock(&clock);
        if (!RunNudgedWaiter(clock, kSteps).bRan) state.SkipWithError("the clock stalled");
        dPauses += double(clock.GetPauses());
        KwSetClock(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
    state.counters["pauses"] = benchmark::Counter(dPauses, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_VirtualClockSleeperSteps)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VirtualClockEightSleepersSteps)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VirtualClockNudgedWaiterSteps)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
