// The pixel packer on whole frames: v210 and PA16 at HD and UHD on one
// and on two threads, each beside a memcpy of the frame's bytes measured
// right after it (memcpy_ms, and the ratio x_memcpy of the best pass to
// it), and the reference conversion one pixel at a time over the same
// frame (what the packs would cost without the vector form). The 384 x 64
// frame stays in the caches and shows the arithmetic alone. A UHD output
// at 59.94 frames a second has 16.68 ms a frame for everything.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/BenchTiming.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWWorkerPool.h"
#include "system/output/YuvPacker.h"

namespace {

CKWFrameBuffer Frame(int w, int h)
{
    CKWFrameBuffer fb(w, h, 0);
    uint32_t s = 12345;
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) fb.GetBufferDWord()[i] = s = s * 214013 + 2531011;
    return fb;
}

// Arguments: width, height, threads (1 or 2).
template <class F>
void PackLoop(benchmark::State& state, F&& fnPack)
{
    const CKWFrameBuffer fb = Frame(int(state.range(0)), int(state.range(1)));
    KwSetFrameThreads(state.range(2) > 1);
    CYuvPacker packer;
    double dBest = 1e30;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(fnPack(packer, fb));
        dBest = std::min(dBest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    KwSetFrameThreads(true);
    const size_t nBytes = fb.GetSize();
    std::vector<unsigned char> copy(nBytes);
    const double dMemcpy = BestMs([&] {
        std::memcpy(copy.data(), fb.GetBufferByte(), nBytes);
        benchmark::DoNotOptimize(copy.data());
    });
    state.counters["best_ms"] = dBest;
    state.counters["memcpy_ms"] = dMemcpy;
    state.counters["x_memcpy"] = dBest / dMemcpy;
    state.SetLabel(KwYuvPackerTarget());
}

void BM_PackV210(benchmark::State& state)
{
    PackLoop(state, [](CYuvPacker& p, const CKWFrameBuffer& fb) { return p.PackV210(&fb); });
}

void BM_PackPA16(benchmark::State& state)
{
    PackLoop(state, [](CYuvPacker& p, const CKWFrameBuffer& fb) { return p.PackPA16(&fb); });
}

void BM_ReferenceConversion(benchmark::State& state)
{
    const CKWFrameBuffer fb = Frame(int(state.range(0)), int(state.range(1)));
    const size_t n = fb.GetWidth() * size_t(fb.GetHeight());
    for (auto _ : state) {
        int nSum = 0;
        for (size_t i = 0; i < n; ++i) {
            int y, cr, cb, a;
            CYuvPacker::PixelToYCrCbA(fb.GetBufferDWord()[i], y, cr, cb, a);
            nSum += y + cr + cb + a;
        }
        benchmark::DoNotOptimize(nSum);
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"w", "h", "threads"});
    for (int64_t nThreads : {1, 2}) b->Args({1920, 1080, nThreads})->Args({3840, 2160, nThreads});
    b->Args({384, 64, 1});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_PackV210)->Apply(Sizes);
BENCHMARK(BM_PackPA16)->Apply(Sizes);
BENCHMARK(BM_ReferenceConversion)->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
