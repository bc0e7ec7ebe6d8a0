// The pixel packer on whole frames: v210 and PA16 at HD and UHD, beside
// the reference conversion one pixel at a time over the same frame (what
// the packs would cost without the vector form). A UHD output at 59.94
// frames a second has 16.68 ms a frame for everything.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "raster/KWFrameBuffer.h"
#include "system/output/YuvPacker.h"

namespace {

CKWFrameBuffer Frame(int w, int h)
{
    CKWFrameBuffer fb(w, h, 0);
    uint32_t s = 12345;
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) fb.GetBufferDWord()[i] = s = s * 214013 + 2531011;
    return fb;
}

void BM_PackV210(benchmark::State& state)
{
    const CKWFrameBuffer fb = Frame(int(state.range(0)), int(state.range(1)));
    CYuvPacker packer;
    for (auto _ : state) benchmark::DoNotOptimize(packer.PackV210(&fb));
    state.SetLabel(KwYuvPackerTarget());
}

void BM_PackPA16(benchmark::State& state)
{
    const CKWFrameBuffer fb = Frame(int(state.range(0)), int(state.range(1)));
    CYuvPacker packer;
    for (auto _ : state) benchmark::DoNotOptimize(packer.PackPA16(&fb));
    state.SetLabel(KwYuvPackerTarget());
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

} // namespace

BENCHMARK(BM_PackV210)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackPA16)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceConversion)->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
