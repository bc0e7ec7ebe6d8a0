// FontFbSet of a 20-character Japanese line at scale 16 (a 32-pixel line
// rasterised with a 512-pixel font), with an edge and a shadow. "Cold"
// forgets every rendered glyph before each run; "Warm" keeps them.

#include <benchmark/benchmark.h>

#include "platform/FontSetup.h"
#include "platform/GdiText.h"
#include "raster/DrawText.h"
#include "raster/KWFrameBuffer.h"

namespace {

constexpr char16_t kLine[] = u"台風１５号は関東地方に接近し大雨の恐れ。";   // 20 characters

CDrawText MakeText()
{
    CDrawText text;
    text.SetString(kLine);
    text.SetEdgeType(0, 3, 0);
    text.SetShadType(0, 4, 0, 0);
    return text;
}

void Run(benchmark::State& state, bool bCold)
{
    KwFontSetup();
    CDrawText text = MakeText();
    CKWFrameBuffer fb;
    CBox area, body, edge, shad;
    text.DrawFrameEria(nullptr, &fb, area, body, edge, shad);   // opens the face
    for (auto _ : state) {
        if (bCold) {
            state.PauseTiming();
            KwGdiTextClearGlyphCache();
            state.ResumeTiming();
        }
        text.DrawFrameEria(nullptr, &fb, area, body, edge, shad);
        benchmark::DoNotOptimize(fb.GetBufferDWord());
    }
    state.counters["width"] = area.width;
}

void BM_FontFbSet_Cold(benchmark::State& state) { Run(state, true); }
void BM_FontFbSet_Warm(benchmark::State& state) { Run(state, false); }

} // namespace

BENCHMARK(BM_FontFbSet_Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontFbSet_Warm)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
