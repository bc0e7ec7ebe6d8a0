// The caption output object's picture conversion. ResizeImage from a
// caption format to an output format stands beside one
// CKWFrameBuffer::SizeChange of the same source to the output frame size
// (sizechange_ms, x_sizechange): HD to 4K with Fit scales the whole frame,
// SD to HD with SidePanel scales into 1440 x 1080 and places it. The out
// picture already has the output size, as it does from the second caption
// of a slot on.
//
// CopyFbArea and ClearFbArea on a 3840 x 2160 picture, the full width and
// a 1000-pixel-wide window, beside one memcpy or memset of the same bytes
// (ref_ms, x_ref).

#include <chrono>
#include <cstring>
#include <vector>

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

template <bool bCopy>
void BM_FbArea(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = 2160;
    CKWFrameBuffer fb(3840, h, 1);
    FillCaption(fb);
    const size_t nBytes = size_t(w) * h * 4;
    std::vector<unsigned char> out(nBytes), src(nBytes, 1);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if constexpr (bCopy) COutputCapto::CopyFbArea(&fb, w == 3840 ? 0 : 100, 0, w, h, out.data());
        else COutputCapto::ClearFbArea(&fb, 3840 - w, 0, w, h);
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(fb.GetBufferDWord());
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    const double ms = total / static_cast<double>(state.iterations());
    const double reference = BestMs([&] {
        if constexpr (bCopy) std::memcpy(out.data(), src.data(), nBytes);
        else std::memset(out.data(), 0, nBytes);
        benchmark::DoNotOptimize(out.data());
    });
    state.counters["ms"] = ms;
    state.counters["ref_ms"] = reference;
    state.counters["x_ref"] = ms / reference;
}
BENCHMARK(BM_FbArea<true>)->Name("BM_CopyFbArea")->Arg(3840)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FbArea<false>)->Name("BM_ClearFbArea")->Arg(3840)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
