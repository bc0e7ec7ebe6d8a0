// The three edge fades in place on an opaque picture with 64-pixel bands
// on every side, at 3840 x 2160 and 7680 x 4320. The picture is made opaque
// again outside the timing, so every run fades the same alphas.

#include <benchmark/benchmark.h>

#include "editor/tools/FadeEdges.h"
#include "raster/KWFrameBuffer.h"

namespace {

template <void (*Fade)(CKWFrameBuffer*, int, int, int, int)>
void BM_EdgeFade(benchmark::State& state)
{
    CKWFrameBuffer fb(static_cast<LONG>(state.range(0)), static_cast<LONG>(state.range(1)), 0);
    if (fb.IsBuffer()) {
        state.SkipWithError("no picture");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        fb.ClearCol(0xFF336699u);
        state.ResumeTiming();
        Fade(&fb, 64, 64, 64, 64);
        benchmark::DoNotOptimize(fb.GetBufferDWord()[0]);
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({3840, 2160})->Args({7680, 4320})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_EdgeFade<FadeEdgesNormal>)->Name("FadeEdgesNormal")->Apply(Sizes);
BENCHMARK(BM_EdgeFade<FadeEdgesSquare>)->Name("FadeEdgesSquare")->Apply(Sizes);
BENCHMARK(BM_EdgeFade<FadeEdgesCircle>)->Name("FadeEdgesCircle")->Apply(Sizes);

BENCHMARK_MAIN();
