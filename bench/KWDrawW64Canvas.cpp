// A closed curve filled by flooding its outside, inverting and drawing the
// outline again, with a marker and a head on top, over a 16:9 caption of
// the given width at the given anti-scale: the costliest sequence the figure
// rasterisers run on one canvas.

#include <benchmark/benchmark.h>

#include "raster/GraphScan.h"
#include "raster/KWMonoBitmap.h"

namespace {

void BM_CanvasFilledClosedCurve(benchmark::State& state)
{
    const LONG s = static_cast<LONG>(state.range(1));
    const LONG w = static_cast<LONG>(state.range(0)) * s, h = w * 9 / 16;
    const POINT curve[] = {{32, h / 2},          {w / 3, -h / 2}, {2 * w / 3, 3 * h / 2}, {w - 32, h / 2},
                           {w - 32, h / 2},      {32, h / 2},     {32, h / 2}};
    const POINT head[] = {{40, h / 2}, {40 + 10 * s, h / 2 - 5 * s}, {40 + 10 * s, h / 2 + 5 * s}};
    CGraphScanPen pen;
    pen.nWidth = 4 * s;
    for (auto _ : state) {
        CGraphScanCanvas canvas;
        if (canvas.Create(w, h) != 0) {
            state.SkipWithError("no raster of that size");
            break;
        }
        canvas.SetPen(pen);
        canvas.SetBrush(true);
        canvas.PolyBezier(curve);
        canvas.FloodFill(0, 0);
        canvas.Invert();
        canvas.PolyBezier(curve);
        canvas.SetPen(CGraphScanPen{});
        canvas.Ellipse({w / 2 - 8 * s, h / 2 - 8 * s}, {w / 2 + 8 * s, h / 2 + 8 * s});
        canvas.Polygon(head);
        CKWMonoBitmap bmp;
        canvas.Detach(&bmp);
        benchmark::DoNotOptimize(bmp.m_pData);
    }
}
BENCHMARK(BM_CanvasFilledClosedCurve)->Args({1920, 8})->Args({1920, 16})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
