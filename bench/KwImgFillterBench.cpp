// The picture filters of the system library. ImageFilter runs the playout
// engine's kernel (1 2 1 / 2 20 2 / 1 2 1) once over a frame and stands
// beside pixman's convolution filter with the same kernel (normalised to a
// sum of 1) on the same picture (pixman_ms, x_pixman). Key0Clear and
// ConvertSelfKeyCol run over a caption-like UHD frame (keys mostly 0 or
// 255, soft edges) and stand beside a memcpy of the frame (memcpy_ms,
// x_memcpy). The last argument of ImageFilter is the number of threads the
// library may use for one frame (1 or 2).

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>
#include <pixman.h>

#include "bench/BenchTiming.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWWorkerPool.h"
#include "system/pictures/KwImgFillter.h"

namespace {

constexpr int32_t kPlayout[3][3] = {{1, 2, 1}, {2, 20, 2}, {1, 2, 1}};


// Text-like shapes: opaque strokes with one-pixel soft edges on a
// transparent ground, every colour varied.
void FillCaption(CKWFrameBuffer& fb)
{
    const int w = static_cast<int>(fb.GetWidth()), h = static_cast<int>(fb.GetHeight());
    DWORD* p = fb.GetBufferDWord();
    uint32_t seed = 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            seed = seed * 214013 + 2531011;
            const int band = (x / 6 + y / 40) % 5;     // strokes 6 pixels wide, gaps between
            DWORD a = 0;
            if (y % 80 < 60) a = band == 0 ? 255 : (band == 1 && x % 6 == 0 ? 128 : 0);
            p[static_cast<size_t>(y) * w + x] = a << 24 | (seed >> 8 & 0xFFFFFF);
        }
    }
}

double PixmanConvolutionMs(CKWFrameBuffer& src, CKWFrameBuffer& dst)
{
    const int w = static_cast<int>(src.GetWidth()), h = static_cast<int>(src.GetHeight());
    pixman_fixed_t params[2 + 9] = {pixman_int_to_fixed(3), pixman_int_to_fixed(3)};
    for (int i = 0; i < 9; ++i) params[2 + i] = pixman_double_to_fixed(kPlayout[i / 3][i % 3] / 32.0);
    pixman_image_t* ps = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, src.GetBufferDWord(), w * 4);
    pixman_image_t* pd = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, dst.GetBufferDWord(), w * 4);
    pixman_image_set_filter(ps, PIXMAN_FILTER_CONVOLUTION, params, 11);
    const double ms = BestMs([&] {
        pixman_image_composite32(PIXMAN_OP_SRC, ps, nullptr, pd, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::DoNotOptimize(dst.GetBufferDWord());
    });
    pixman_image_unref(ps);
    pixman_image_unref(pd);
    return ms;
}

void BM_ImageFilter(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    CKWFrameBuffer src(w, h, 1), dst(w, h, 1);
    FillCaption(src);
    KwSetFrameThreads(state.range(2) > 1);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        CKwImgFillter::ImageFilter(&src, &dst, kPlayout);
        benchmark::DoNotOptimize(dst.GetBufferDWord());
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    KwSetFrameThreads(true);
    const double ms = total / static_cast<double>(state.iterations());
    const double pixman = PixmanConvolutionMs(src, dst);
    state.counters["ms"] = ms;
    state.counters["pixman_ms"] = pixman;
    state.counters["x_pixman"] = ms / pixman;
}
BENCHMARK(BM_ImageFilter)->Args({1920, 1080, 1})->Args({1920, 1080, 2})->Args({3840, 2160, 1})->Args({3840, 2160, 2})
    ->Unit(benchmark::kMillisecond);

// Each run starts from the caption picture again (the copy is not timed):
// the conversions change the keys they read.
template <class F>
void KeyConversion(benchmark::State& state, F&& convert)
{
    const int w = 3840, h = 2160;
    CKWFrameBuffer orig(w, h, 1), work(w, h, 1);
    FillCaption(orig);
    const size_t cb = static_cast<size_t>(w) * h * 4;
    double total = 0;
    for (auto _ : state) {
        std::memcpy(work.GetBufferByte(), orig.GetBufferByte(), cb);
        const auto t0 = std::chrono::steady_clock::now();
        convert(work);
        benchmark::DoNotOptimize(work.GetBufferDWord());
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    std::vector<BYTE> copy(cb);
    const double memcpyMs = BestMs([&] {
        std::memcpy(copy.data(), orig.GetBufferByte(), cb);
        benchmark::DoNotOptimize(copy.data());
    });
    const double ms = total / static_cast<double>(state.iterations());
    state.counters["ms"] = ms;
    state.counters["memcpy_ms"] = memcpyMs;
    state.counters["x_memcpy"] = ms / memcpyMs;
}

void BM_Key0Clear(benchmark::State& state)
{
    KeyConversion(state, [](CKWFrameBuffer& fb) { CKwImgFillter::Key0Clear(&fb); });
}
BENCHMARK(BM_Key0Clear)->Unit(benchmark::kMillisecond);

void BM_ConvertSelfKeyCol(benchmark::State& state)
{
    KeyConversion(state, [](CKWFrameBuffer& fb) {
        CKwImgFillter::ConvertSelfKeyCol(fb.GetBufferDWord(), fb.GetWidth() * fb.GetHeight(), 0xFF0000FF);
    });
}
BENCHMARK(BM_ConvertSelfKeyCol)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
