// The object palette on a local disk: the pane's timer check of a page
// whose 100 cells are all stored and unchanged, and the first thumbnail of
// each of the 100 cells at the page window's 88 x 44; one scroll step of
// the page window, its 500 cell parts laid out again.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/BenchQtApplication.h"
#include "editor/palettes/ObjectPaletteData.h"
#include "editor/palettes/ObjectPalettePage.h"
#include "engine/objects/CptDrawBox.h"

namespace {

namespace fs = std::filesystem;

// A page folder with 100 stored 200 x 80 rectangles, made once.
const std::string& FullPage()
{
    static const std::string s_strFolder = [] {
        const std::string strFolder =
            (fs::temp_directory_path() / ("objpal-bench-" + std::to_string(::getpid()))).string();
        fs::remove_all(strFolder);
        fs::create_directories(strFolder);
        CObjectPaletteData page;
        page.m_strPath = CString(strFolder);
        page.SavePageInfo();
        CCptDrawRect rect;
        rect.SetTagName(u"cell");
        rect.GetFrameBuffer()->CreateFrameBuffer(200, 80, 1);
        rect.GetFrameBuffer()->ClearCol(0xFF3060A0);
        for (int i = 0; i < OBJPALETTE_CELL_MAX; ++i) page.SetCell(i, &rect, nullptr);
        std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("objpal-bench-" + std::to_string(::getpid()))); });
        return strFolder;
    }();
    return s_strFolder;
}

void BM_RefreshUnchangedPage(benchmark::State& state)
{
    CObjectPaletteData page;
    page.m_strPath = CString(FullPage());
    page.m_bLoaded = 1;
    page.Refresh();
    for (auto _ : state) benchmark::DoNotOptimize(page.Refresh());
}
BENCHMARK(BM_RefreshUnchangedPage)->Unit(benchmark::kMillisecond);

void BM_FirstThumbnailsOfPage(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CObjectPaletteData page;
        page.m_strPath = CString(FullPage());
        page.Refresh();
        state.ResumeTiming();
        for (int i = 0; i < OBJPALETTE_CELL_MAX; ++i) benchmark::DoNotOptimize(page.GetThumbnail(i, 88, 44));
    }
}
BENCHMARK(BM_FirstThumbnailsOfPage)->Unit(benchmark::kMillisecond);

void BM_PageScrollStep(benchmark::State& state)
{
    EnsureBenchApplication();
    CObjectPalettePage page;
    page.CreateDlg(nullptr);
    page.resize(400, 300);
    page.show();
    int t = 0;
    for (auto _ : state) {
        t = 1 - t;
        page.m_sbScroll.SetScrollPos(t);
        page.UpdateScroll();
    }
}
BENCHMARK(BM_PageScrollStep)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
