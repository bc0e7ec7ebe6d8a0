// A stop watch's lap (StartMeasure, StopMeasure: two counter reads, the
// lock twice and the statistics) against the two counter reads alone. The
// render loop laps fourteen watches a frame, so a lap should stay within
// four times the two reads.

#include <benchmark/benchmark.h>

#include "platform/Clock.h"
#include "scene3d/Lumora3DRender2/kit/StopWatchEntity.h"

namespace {

void BM_R2PerformanceCounterTwice(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(KwClock().QueryPerformanceCounter());
        benchmark::DoNotOptimize(KwClock().QueryPerformanceCounter());
    }
}
BENCHMARK(BM_R2PerformanceCounterTwice);

void BM_R2StopWatchLap(benchmark::State& state)
{
    CStopWatchEntity watch;
    watch.Enable();
    for (auto _ : state) {
        watch.StartMeasure();
        watch.StopMeasure();
    }
    benchmark::DoNotOptimize(watch.GetTotal());
}
BENCHMARK(BM_R2StopWatchLap);

void BM_R2StopWatchDisabled(benchmark::State& state)
{
    CStopWatchEntity watch;
    for (auto _ : state) {
        watch.StartMeasure();
        watch.StopMeasure();
    }
    benchmark::DoNotOptimize(watch.GetTotal());
}
BENCHMARK(BM_R2StopWatchDisabled);

} // namespace

BENCHMARK_MAIN();
