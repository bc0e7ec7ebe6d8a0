// The first show of a style palette page of 100 text cells: every cell's
// thumbnail drawn through the engine at the size the page gives it at 96
// dots per inch (88 by 44), from an empty cache each time.

#include <benchmark/benchmark.h>

#include "editor/controls/LayoutUnits.h"
#include "editor/palettes/StylePaletteData.h"
#include "engine/objects/CptDrawText.h"
#include "platform/FontSetup.h"

namespace {

void BM_FirstShowOf100TextCells(benchmark::State& state)
{
    if (!KwFontSetup()) {
        state.SkipWithError("no fonts");
        return;
    }
    SetLayoutUnits(96, 96);
    CStylePaletteData data;
    for (int i = 0; i < CStylePaletteData::kCellCount; ++i) {
        CCptDrawText text;
        text.SetCaretFontName(i % 2 ? u"IPAGothic" : u"DejaVu Sans");
        text.SetCaretFontSize(24 + i % 40, 0);
        data.SetCell(i, &text, 0);
    }
    const LONG nWidth = 4 * (int(20 * g_dScaleX + 0.5) + 2 * g_nBorderY);
    const LONG nHeight = 2 * (int(20 * g_dScaleY + 0.5) + 2 * g_nBorderX);
    for (auto _ : state) {
        for (int i = 0; i < CStylePaletteData::kCellCount; ++i)
            CStylePaletteData::RenderThumbnail(data.m_pObject[i], &data.m_Thumbnail[i], nWidth, nHeight);
        benchmark::DoNotOptimize(data.m_Thumbnail[99].GetBufferDWord());
    }
    state.counters["width"] = double(nWidth);
    state.counters["height"] = double(nHeight);
}
BENCHMARK(BM_FirstShowOf100TextCells)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
