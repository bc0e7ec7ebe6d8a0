// Real time per step of the virtual clock. A sleeper alone measures the
// clock's own round: the step, the wake-up and the next wait. The nudged
// waiter adds a second thread woken by every step's nudger, whose look at
// its condition holds its lock while the clock looks: the clock must step
// again as soon as it is back in its wait, not after a pause. "pauses"
// counts the clock's waits that ended by time instead of by a wake-up.

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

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
BENCHMARK(BM_VirtualClockNudgedWaiterSteps)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
