// The playout engine's picture conversion (ThreadNext_ResizeImg_Tga) from a
// caption to the output size, beside the sum of the calls it is made of
// done alone (parts_ms, x_parts): one CKWFrameBuffer::SizeChange to the
// target size and one CKwImgFillter::ImageFilter pass per smoothing pass
// over the output frame. HD to 4K is stretched and smoothed once; SD to
// 1080 is side-panelled into 1440 x 1080 at x = 240, with the engine's
// default of no smoothing and with one pass. The copy of the source that
// each conversion consumes is made outside the timing.

#include <chrono>

#include <benchmark/benchmark.h>

#include "bench/BenchTiming.h"
#include "raster/KWFrameBuffer.h"
#include "system/pictures/KwImgFillter.h"
#include "system/playout/KwVideo.h"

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

void BM_ResizeImgTga(benchmark::State& state)
{
    const int nBase = static_cast<int>(state.range(0)), nOut = static_cast<int>(state.range(1));
    const int nSmooth = static_cast<int>(state.range(2));
    NEXT_LOAD_INFO info{};
    info.format = nOut;
    info.sdUpFormat = CKwVideo::formatSidePanel;
    info.sdUpSmooth = nSmooth;
    int bw = 0, bh = 0, ow = 0, oh = 0, x = 0, y = 0, w = 0, h = 0, conv = 0, smooth = 0;
    CKwVideo::GetResizeInfo(&info, nBase, bw, bh, ow, oh, x, y, w, h, conv, smooth);
    smooth = nSmooth;
    CKWFrameBuffer caption(bw, bh, 1), src, dst;
    FillCaption(caption);
    double total = 0;
    for (auto _ : state) {
        src = caption;
        const auto t0 = std::chrono::steady_clock::now();
        CKwVideo::ThreadNext_ResizeImg_Tga(&src, &dst, smooth, x, y, w, h, ow, oh);
        benchmark::DoNotOptimize(dst.GetBufferDWord());
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    const double ms = total / static_cast<double>(state.iterations());
    constexpr int32_t k[3][3] = {{1, 2, 1}, {2, 20, 2}, {1, 2, 1}};
    CKWFrameBuffer scaled, frame(ow, oh, 1), filtered;
    const double parts = BestMs([&] { caption.SizeChange(&scaled, w, h); }) +
                         (smooth > 0 ? smooth * BestMs([&] { CKwImgFillter::ImageFilter(&frame, &filtered, k); }) : 0);
    state.counters["ms"] = ms;
    state.counters["parts_ms"] = parts;
    state.counters["x_parts"] = ms / parts;
}
// HD to 4K with one pass; SD to 1080 without and with one pass.
BENCHMARK(BM_ResizeImgTga)->Args({2, 7, 1})->Args({0, 2, 0})->Args({0, 2, 1})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
