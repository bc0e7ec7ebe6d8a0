// The template pane on a local disk: a folder of 1000 draw files, each
// with a 128 x 72 Targa companion, listed (the listing drops every
// thumbnail) and its first screen of cells filled. The pane is shown at
// 320 x 900 (2 columns of 8 rows) and at 1000 x 1000 (all 50 cells).

#include <fstream>
#include <string>

#include "bench/EditorBenchHost.h"
#include "editor/palettes/TemplatePane.h"
#include "raster/ImgFile.h"

namespace {

std::string MakeFolder(const std::string& strRoot)
{
    const std::string strFolder = strRoot + "/forms";
    std::filesystem::create_directories(strFolder);
    CKWFrameBuffer fb;
    fb.CreateFrameBuffer(128, 72, 1);
    fb.ClearCol(0xFF3060A0);
    CImgFile img;
    for (int i = 0; i < 1000; ++i) {
        const std::string strBase = strFolder + "/caption" + std::to_string(1000 + i);
        std::ofstream(strBase + ".qvo", std::ios::binary) << "QVO4,1,0,1,0\r\n";
        img.SaveImage(&fb, CString((strBase + ".tga").c_str()).GetString());
    }
    return strFolder;
}

void BM_ListFolderAndFirstScreen(benchmark::State& state)
{
    const auto pHost = CEditorBenchHost::Open(state);
    if (!pHost) return;
    const CString strFolder(MakeFolder(std::getenv("KW_ROOT")).c_str());
    CTemplatePane& pane = pHost->Frame().m_wndTemplatePane;
    pane.GetContent()->resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    pane.LayoutControls();
    for (auto _ : state) {
        pane.ListFolder(strFolder);
        pane.RefreshCells(TRUE);
    }
    state.counters["cells"] = pane.m_nVisibleCells;
}
BENCHMARK(BM_ListFolderAndFirstScreen)->Args({320, 900})->Args({1000, 1000})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
