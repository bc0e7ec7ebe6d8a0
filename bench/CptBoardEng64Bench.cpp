// Per-frame primitives of the drawing engine. The filters change their
// buffers in place, so each iteration starts from a fresh copy; the copy
// is outside the timing. Beside each figure stands memcpy_ms, a plain copy
// of the frame's bytes, measured once in the same run.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/primitives/DrawGraph2.h"
#include "engine/primitives/KWDecorate.h"
#include "engine/primitives/KWDrawFilter.h"
#include "engine/primitives/KWFillter.h"
#include "engine/primitives/NtscFilter.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"

namespace {

// Caption-like content: rows of blocks with gaps, so that a good share of
// the covered pixels lie near an edge, with soft one-pixel borders.
void MakeCaption(CKWGrayBitmap& g, CKWFrameBuffer& fb, int w, int h)
{
    g.Delete();
    fb.DeleteFrameBuffer();
    g.Create(w, h);
    fb.CreateFrameBuffer(w, h, 1);
    uint32_t seed = 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int bx = x % 96, by = y % 64;
            BYTE c = 0;
            if (bx >= 8 && bx < 88 && by >= 12 && by < 52) c = 255;
            if (c && (bx == 8 || bx == 87 || by == 12 || by == 51)) c = 128;
            g.m_pData[size_t(g.m_dwLineByte) * y + x] = c;
            seed = seed * 214013 + 2531011;
            fb.GetBufferDWord()[size_t(y) * w + x] = c ? (DWORD(c) << 24) | (seed >> 8 & 0xFFFFFF) : 0;
        }
    }
}

void FillPattern(CKWFrameBuffer& fb)
{
    uint32_t seed = 7;
    DWORD* p = fb.GetBufferDWord();
    for (DWORD i = 0; i < fb.GetSize() / 4; ++i) p[i] = (seed = seed * 214013 + 2531011);
}

double MemcpyMs(int w, int h)
{
    std::vector<DWORD> a(size_t(w) * h, 1), b(a.size());
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void BM_Bevel(benchmark::State& state)
{
    const int w = 1920, h = 1080;
    CKWGrayBitmap g;
    CKWFrameBuffer base, fb;
    MakeCaption(g, base, w, h);
    for (auto _ : state) {
        state.PauseTiming();
        fb = base;
        state.ResumeTiming();
        CKWDrawFilter::DoBebelFilter(&g, &fb, 8, 8, 45, 100, 1, 0xFFFFFFFF, 0xFF000000);
        benchmark::DoNotOptimize(fb.GetBufferByte());
    }
    state.counters["memcpy_ms"] = MemcpyMs(w, h);
}
BENCHMARK(BM_Bevel)->Unit(benchmark::kMillisecond);

// range(0) 0: the picture's blur, 1: the coverage's; range(1) the radius
// in both directions. From radius 8 on the running sums serve, whose cost
// does not grow with the radius.
void BM_Blur(benchmark::State& state)
{
    const int w = 1920, h = 1080;
    CKWGrayBitmap baseG, g;
    CKWFrameBuffer base, fb;
    MakeCaption(baseG, base, w, h);
    for (auto _ : state) {
        state.PauseTiming();
        fb = base;
        g = baseG;
        state.ResumeTiming();
        const int r = int(state.range(1));
        if (state.range(0) == 0) CKWDrawFilter::DoBlurFilterFB(&fb, r, r);
        else CKWDrawFilter::DoBlurFilterGB(&g, r, r);
        benchmark::DoNotOptimize(fb.GetBufferByte());
        benchmark::DoNotOptimize(g.m_pData);
    }
    state.counters["memcpy_ms"] = MemcpyMs(w, h);
}
BENCHMARK(BM_Blur)
    ->ArgNames({"coverage", "radius"})
    ->ArgsProduct({{0, 1}, {2, 7, 8, 10, 32, 128}})
    ->Unit(benchmark::kMillisecond);

// The limiter as the scene store runs it: every pixel of a UHD frame,
// written back where it reports a change. range(0) 0: random colours, so
// most pixels need limiting; 1: a grey ramp, which none does.
void BM_LimitColor(benchmark::State& state)
{
    const int w = 3840, h = 2160;
    CKWFrameBuffer base, fb;
    base.CreateFrameBuffer(w, h, 1);
    FillPattern(base);
    if (state.range(0) == 1)
        for (size_t i = 0, n = size_t(w) * h; i < n; ++i) base.GetBufferDWord()[i] = 0xFF000000u | DWORD(i % 256) * 0x010101u;
    const CNtscFilter filter(255, 0, 110, -15);
    for (auto _ : state) {
        state.PauseTiming();
        fb = base;
        state.ResumeTiming();
        DWORD* p = fb.GetBufferDWord();
        for (size_t i = 0, n = size_t(w) * h; i < n; ++i) {
            int r, g, b;
            if (filter.LimitColor((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF, r, g, b))
                p[i] = (p[i] & 0xFF000000) | DWORD(r) << 16 | DWORD(g) << 8 | DWORD(b);
        }
        benchmark::DoNotOptimize(fb.GetBufferByte());
    }
    state.counters["memcpy_ms"] = MemcpyMs(w, h);
}
BENCHMARK(BM_LimitColor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ConvertBT709_422(benchmark::State& state)
{
    const int w = 3840, h = 2160;
    CKWFrameBuffer src, dst;
    src.CreateFrameBuffer(w, h, 1);
    FillPattern(src);
    dst.CreateFrameBuffer(w, h, 1);
    for (auto _ : state) {
        CKWFillter::ConvertBT709_422(&src, &dst);
        benchmark::DoNotOptimize(dst.GetBufferByte());
    }
    state.counters["memcpy_ms"] = MemcpyMs(w, h);
}
BENCHMARK(BM_ConvertBT709_422)->Unit(benchmark::kMillisecond);

// An edge around an HD caption, as a figure's decoration builds it.
// range(0): the edge's type (0 hard, 1 soft); range(1): its method (hard:
// 0 ellipse, 1 rectangle; soft: 0 distance, 2 disc, 1 split); range(2):
// the widening on each side.
void BM_Edge(benchmark::State& state)
{
    const int w = 1920, h = 1080;
    CKWGrayBitmap g, dst;
    CKWFrameBuffer fb;
    MakeCaption(g, fb, w, h);
    const int n = int(state.range(2));
    for (auto _ : state) {
        CKWEdge::MakeEdge(int(state.range(0)), int(state.range(1)), n, n, &g, &dst);
        benchmark::DoNotOptimize(dst.m_pData);
    }
    state.counters["memcpy_ms"] = MemcpyMs(w, h);
}
BENCHMARK(BM_Edge)
    ->Args({0, 0, 4})->Args({0, 0, 20})->Args({0, 1, 20})
    ->Args({1, 0, 4})->Args({1, 0, 20})->Args({1, 2, 8})->Args({1, 1, 8})
    ->Unit(benchmark::kMillisecond);

// A full-canvas filled ellipse at HD drawn as a figure with a hard edge
// of 4 and a drop shadow of 8, through the whole pipeline (rasterising at
// the super-sampling scale, reduction, decorations, fills). range(0): the
// scale, 16 or 8. peak_mb is the process's peak resident size after the
// run: the super-sampled raster is held whole (at 16, 30720 x 17280 bits).
void BM_FigureEllipse(benchmark::State& state)
{
    CDrawGraph2 g;
    const tagDBLRECT box{0, 0, 1919, 1079};
    g.SetEllipse(&box);
    g.SetFillMode(1);
    g.SetAntiScale(LONG(state.range(0)));
    CKWFillMap body(0xFFE0E0E0);
    g.SetBodyFillMap(body);
    CKWEdge edge;
    edge.SetEdge(0, 4, 4, 0);
    CKWFillMap edgeFill(0xFF202020);
    edge.SetFillMap(&edgeFill);
    edge.SetSort(1);
    g.DecorateAdd(edge);
    CKWShadow shadow;
    shadow.SetShadow(0, 135, 8, 0, 100);
    CKWFillMap shadowFill(0x80000000);
    shadow.SetFillMap(&shadowFill);
    shadow.SetSort(1);
    g.DecorateAdd(shadow);
    CKWFrameBuffer fb;
    for (auto _ : state) {
        g.DrawFrame(&fb);
        benchmark::DoNotOptimize(fb.GetBufferDWord());
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peak_mb"] = double(ru.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_FigureEllipse)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
