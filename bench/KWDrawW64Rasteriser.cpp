// SetFb of a caption-sized text-like shape, a full-frame gradation, and
// full-frame figures at the finest anti-scale.

#include <benchmark/benchmark.h>

#include "platform/MsvcRand.h"
#include "raster/DrawGraph.h"
#include "raster/KWBwDraw.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"
#include "raster/KWMonoBitmap.h"
#include "raster/KWWorkerPool.h"

namespace {

// 1920 x 128 output pixels at scale 16: strokes of glyph-like width in
// cells of 64 pixels, with gaps between them.
void MakeTextLike(CKWMonoBitmap& bmp)
{
    const int s = 16;
    bmp.Create(1920 * s, 128 * s);
    CMsvcRand rand(1);
    for (int cell = 0; cell < 1920 / 64; ++cell) {
        for (int k = 0; k < 6; ++k) {
            const bool bVertical = rand.Rand() & 1;
            const int x0 = cell * 64 + 4 + rand.Rand() % 48, y0 = 16 + rand.Rand() % 80;
            const int len = 12 + rand.Rand() % 30, thick = 3 + rand.Rand() % 4;
            const int w = bVertical ? thick : len, h = bVertical ? len : thick;
            for (int y = y0 * s; y < (y0 + h) * s && y < bmp.m_nHeight; ++y)
                for (int x = x0 * s + 3; x < (x0 + w) * s && x < bmp.m_nWidth; ++x)
                    bmp.m_pData[y * bmp.m_dwLineByte + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
    }
}

// SetFb of the text-like shape at scale 16, white body and black edge,
// with the decoration that each case adds.
void RunSetFb(benchmark::State& state, tagKWBWDRAWINFO info)
{
    CKWMonoBitmap bmp;
    MakeTextLike(bmp);
    info.lAntiScale = 16;
    info.dwBodyCol = 0xFFFFFFFF;
    info.dwEdgeCol = 0xFF000000;
    CKWFrameBuffer fb;
    for (auto _ : state) {
        CBox area, body, edge, shad;
        benchmark::DoNotOptimize(CKWBwDraw().SetFb(&fb, &info, &bmp, area, body, edge, shad));
    }
}

void BM_SetFbTextEdgeSoftShadow(benchmark::State& state)
{
    tagKWBWDRAWINFO info{};
    info.lEdgeType = 0;
    info.lEdgeSize = 4;
    info.lShadType = 2;
    info.lShadSize = 8;
    info.lShadSoftSize = 8;
    info.dwShadCol = 0x80000000;
    RunSetFb(state, info);
}
BENCHMARK(BM_SetFbTextEdgeSoftShadow)->Unit(benchmark::kMillisecond);

void BM_SetFbTextSoftEdge(benchmark::State& state)
{
    tagKWBWDRAWINFO info{};
    info.lEdgeType = 1;
    info.lEdgeSize = 8;
    RunSetFb(state, info);
}
BENCHMARK(BM_SetFbTextSoftEdge)->Unit(benchmark::kMillisecond);

void BM_GradationFullFrame(benchmark::State& state)
{
    CKWGrayBitmap gray;
    gray.Create(1920, 1080);
    for (DWORD i = 0; i < gray.m_dwSize; ++i) gray.m_pData[i] = 255;
    const bool bCentred = state.range(1) != 0;
    tagGRADINFO grad{0, static_cast<LONG>(state.range(0)), bCentred ? 700 : -1, bCentred ? 400 : -1, 0xFF102030,
                     0xFFF0E0D0};
    CKWFrameBuffer fb;
    KwSetFrameThreads(state.range(2) > 1);
    for (auto _ : state) benchmark::DoNotOptimize(CKWBwDraw().MakeFb_Grad(&gray, &fb, &grad));
    KwSetFrameThreads(true);
}
// Patterns 0 and 6, without and with a centre, on one and two threads.
BENCHMARK(BM_GradationFullFrame)
    ->ArgNames({"pattern", "centred", "threads"})
    ->ArgsProduct({{0, 6}, {0, 1}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

// A filled frame-sized rectangle: at scale 16 its coverage is many
// rasteriser surfaces wide and tall. The arguments are the frame's width
// (16:9) and the anti-scale.
void BM_DrawFrameFullFrameRect(benchmark::State& state)
{
    const LONG w = static_cast<LONG>(state.range(0)), h = w * 9 / 16;
    CDrawGraph g;
    const RECT rc{0, 0, w - 1, h - 1};
    g.SetRect(&rc);
    g.SetFillMode(1);
    g.SetPenSize(4);
    g.SetAntiScale(static_cast<LONG>(state.range(1)));
    g.SetBodyCol(0xFF2040C0);
    CKWFrameBuffer fb(w, h, 1);
    for (auto _ : state) benchmark::DoNotOptimize(g.DrawFrame(&fb));
}
BENCHMARK(BM_DrawFrameFullFrameRect)
    ->Args({1920, 16})
    ->Args({3840, 8})
    ->Args({3840, 16})
    ->Args({7680, 16})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
