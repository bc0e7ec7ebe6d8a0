// The caption output object's picture conversion. ResizeImage from a
// caption format to an output format stands beside one
// CKWFrameBuffer::SizeChange of the same source to the output frame size
// (sizechange_ms, x_sizechange): HD to 4K with Fit scales the whole frame,
// SD to HD with SidePanel scales into 1440 x 1080 and places it. The out
// picture already has the output size, as it does from the second caption
// of a slot on.

#include <chrono>

#include <benchmark/benchmark.h>

#include "bench/BenchTiming.h"
#include "raster/KWFrameBuffer.h"
#include "system/output/OutputCapto.h"

namespace {

void FillCaption(CKWFrameBuffer& fb)
{
    DWORD* p = fb.GetBufferDWord();
    const size_t n = static_cast<size_t>(fb.GetWidth()) * fb.GetHeight();
    uint32_t seed = 1;
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 214013 + 2531011;
        p[i] = (i / 7 % 3 == 0 ? 0xFF000000u : 0u) | (seed >> 8 & 0xFFFFFF);
    }
}

void BM_ResizeImage(benchmark::State& state)
{
    const int nFrom = static_cast<int>(state.range(0)), nTo = static_cast<int>(state.range(1));
    COutputCapto capto;
    capto.m_event.SizeCode = nFrom;
    capto.m_nOutputFormat = nTo;
    const LONG sw = static_cast<LONG>(COutputCapto::GetFrameWidth(nFrom));
    const LONG sh = static_cast<LONG>(COutputCapto::GetFrameHeight(nFrom));
    const LONG dw = static_cast<LONG>(COutputCapto::GetFrameWidth(nTo));
    const LONG dh = static_cast<LONG>(COutputCapto::GetFrameHeight(nTo));
    CKWFrameBuffer src(sw, sh, 1), out(dw, dh, 1), plain;
    FillCaption(src);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        capto.ResizeImage(&src, &out);
        benchmark::DoNotOptimize(out.GetBufferDWord());
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    const double ms = total / static_cast<double>(state.iterations());
    const double reference = BestMs([&] {
        src.SizeChange(&plain, dw, dh);
        benchmark::DoNotOptimize(plain.GetBufferDWord());
    });
    state.counters["ms"] = ms;
    state.counters["sizechange_ms"] = reference;
    state.counters["x_sizechange"] = ms / reference;
}
// HD to 4K (Fit), SD to HD (SidePanel).
BENCHMARK(BM_ResizeImage)->Args({2, 4})->Args({0, 2})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
