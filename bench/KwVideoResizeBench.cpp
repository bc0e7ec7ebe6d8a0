// The playout engine's picture conversion (ThreadNext_ResizeImg_Tga) from a
// caption to the output size, beside the sum of the calls it is made of
// done alone (parts_ms, x_parts): one CKWFrameBuffer::SizeChange to the
// target size and one CKwImgFillter::ImageFilter pass per smoothing pass
// over the output frame, timed in the same iteration so that both see the
// same load. HD to 4K is stretched and smoothed once; SD to 1080 is
// side-panelled into 1440 x 1080 at x = 240, with the engine's default of
// no smoothing and with one pass. The copy of the source that each
// conversion consumes is made outside the timing. Target: x_parts <= 1.3.

#include <chrono>

#include <benchmark/benchmark.h>

#include "raster/KWFrameBuffer.h"
#include "system/pictures/KwImgFillter.h"
#include "system/playout/KwVideo.h"

namespace {

// Opaque strokes on a transparent ground, the colour changing along both
// axes.
void FillCaption(CKWFrameBuffer& fb)
{
    DWORD* p = fb.GetBufferDWord();
    for (DWORD y = 0; y < fb.GetHeight(); ++y)
        for (DWORD x = 0; x < fb.GetWidth(); ++x)
            p[size_t(y) * fb.GetWidth() + x] = ((x / 5 + y / 3) % 4 == 0 ? 0u : 0xFF000000u) | (x * 7 & 0xFF) << 16 |
                                               (y * 5 & 0xFF) << 8 | ((x + y) & 0xFF);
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
    CKWFrameBuffer caption(bw, bh, 1), src, dst, scaled, frame(ow, oh, 1), filtered;
    FillCaption(caption);
    constexpr int32_t k[3][3] = {{1, 2, 1}, {2, 20, 2}, {1, 2, 1}};
    // The parts run right after each conversion, so both see the same load.
    double total = 0, parts = 0;
    for (auto _ : state) {
        src = caption;
        const auto t0 = std::chrono::steady_clock::now();
        CKwVideo::ThreadNext_ResizeImg_Tga(&src, &dst, smooth, x, y, w, h, ow, oh);
        benchmark::DoNotOptimize(dst.GetBufferDWord());
        const auto t1 = std::chrono::steady_clock::now();
        caption.SizeChange(&scaled, w, h);
        for (int i = 0; i < smooth; ++i) CKwImgFillter::ImageFilter(&frame, &filtered, k);
        benchmark::DoNotOptimize(filtered.GetBufferDWord());
        const auto t2 = std::chrono::steady_clock::now();
        total += std::chrono::duration<double, std::milli>(t1 - t0).count();
        parts += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms"] = total / n;
    state.counters["parts_ms"] = parts / n;
    state.counters["x_parts"] = total / parts;
}
// HD to 4K with one pass; SD to 1080 without and with one pass.
BENCHMARK(BM_ResizeImgTga)->Args({2, 7, 1})->Args({0, 2, 0})->Args({0, 2, 1})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
