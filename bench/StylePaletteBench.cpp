// The first show of a style palette page of 100 text cells: every cell's
// thumbnail drawn through the engine at the size the page gives it at 96
// dots per inch (88 by 44), from an empty cache each time. And a page file
// as the pane leaves it (one text cell, the others empty) read and written
// back into memory.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "editor/controls/LayoutUnits.h"
#include "editor/palettes/StylePaletteData.h"
#include "engine/objects/CptDrawText.h"
#include "platform/FontSetup.h"
#include "platform/MemFile.h"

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

void BM_ReadAndWriteBackAPage(benchmark::State& state)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kw-style-page-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const CString strPath((folder / "page.cdp").string());
    if (CStylePaletteData::CreateEmptyPageFile(strPath, u"見出し", 0, 0) != 1) {
        state.SkipWithError("no page file");
        return;
    }
    {
        CStylePaletteData data;
        data.ReadFile(strPath);
        CCptDrawText text;
        text.AddText(u"字");
        data.SetCell(0, &text, 0);
        data.m_strCellTitle[0] = u"赤い縁";
        if (data.WriteFile() != 1) {
            state.SkipWithError("page not written");
            return;
        }
    }
    for (auto _ : state) {
        CStylePaletteData data;
        data.ReadFile(strPath);
        CMemFile out;
        benchmark::DoNotOptimize(data.WritePage(&out));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReadAndWriteBackAPage)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
