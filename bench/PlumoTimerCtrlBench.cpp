// One redraw pass of a caption's ten output timers, as the step thread
// runs it every 10 ms: with every layout unchanged (ten comparisons, no
// drawing), and with every layout changed (ten 400 × 60 pictures made).
// The pass must stay well inside its period: at most 0.02 × 10 ms
// unchanged, 0.2 × 10 ms changed.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "raster/KWFrameBuffer.h"
#include "system/output/CounterCtrl.h"
#include "system/output/PlumoTimerCtrl.h"

namespace ovrin::plumo {

struct CTimerCtrlBench {
    static void Step(CTimerCtrl& timers) { timers.Step(nullptr); }
};

} // namespace ovrin::plumo

namespace {

using ovrin::plumo::CCounterCtrl;
using ovrin::plumo::CTimerCtrl;
using ovrin::plumo::TIMER_DATA;

// Ten timers, each on its own counter, showing ten 40 × 60 digits: day
// ones, hours, minutes, seconds (tens and ones) and the three millisecond
// digits, with zeros, so each picture is 400 × 60.
void MakeTimers(CTimerCtrl& timers, CCounterCtrl& counters)
{
    timers.SetCounter(&counters);
    CKWFrameBuffer digit(40, 60, 1);
    for (size_t i = 0; i < 40 * 60; ++i) digit.GetBufferDWord()[i] = i % 3 ? 0xFFFFFFFFu : 0x80FF0000u;
    for (int t = 0; t < CTimerCtrl::kTimers; ++t) {
        TIMER_DATA d{};
        d.nNumber = t + 1;
        d.nCounter = t;
        d.qwPeriodEnd = UINT64_MAX;
        for (int k : {0, 4, 5, 8, 9, 12, 13, 16, 17, 18}) d.aDisp[k] = d.aZero[k] = 1;
        timers.GetData(t)->SetData(&d);
        for (int n = 0; n < 10; ++n) timers.GetData(t)->SetPartsNumber(n, digit);
        counters.SetNowTime(t, 3723456);
    }
    ovrin::plumo::CTimerCtrlBench::Step(timers);
}

void BM_TimerStepUnchanged(benchmark::State& state)
{
    CTimerCtrl timers;
    CCounterCtrl counters;
    MakeTimers(timers, counters);
    for (auto _ : state) ovrin::plumo::CTimerCtrlBench::Step(timers);
}
BENCHMARK(BM_TimerStepUnchanged)->Unit(benchmark::kMicrosecond);

void BM_TimerStepEveryLayoutChanged(benchmark::State& state)
{
    CTimerCtrl timers;
    CCounterCtrl counters;
    MakeTimers(timers, counters);
    uint64_t v = 3723456;
    for (auto _ : state) {
        state.PauseTiming();
        ++v;
        for (int t = 0; t < CTimerCtrl::kTimers; ++t) counters.SetNowTime(t, v);
        state.ResumeTiming();
        ovrin::plumo::CTimerCtrlBench::Step(timers);
    }
}
BENCHMARK(BM_TimerStepEveryLayoutChanged)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
