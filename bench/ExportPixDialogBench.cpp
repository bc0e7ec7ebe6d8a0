// One zoom step of the still export dialog, as a press of a zoom button
// costs it: the work picture made at the zoom (resampled, then the key,
// the fill or both over the checkerboard) and the preview drawn from it,
// for a 4K and an 8K export picture at zooms from 1/8 to 2. The dialog is
// made offscreen once per picture; painting is not in the time.

#include <QApplication>

#include <benchmark/benchmark.h>

#include "bench/BenchQtApplication.h"

#include "editor/controls/LayoutUnits.h"
#include "editor/export/ExportPixDialog.h"

namespace {

void BM_ExportZoomStep(benchmark::State& state)
{
    EnsureBenchApplication();
    SetLayoutUnits(96, 96);
    const LONG cx = static_cast<LONG>(state.range(0)), cy = cx * 9 / 16;
    const double z = static_cast<double>(state.range(1)) / 1000;

    CExportPixDialog dlg;
    dlg.m_nVideoType = cx == 3840 ? 4 : 5;
    if (dlg.m_fbExport.CreateFrameBuffer(cx, cy, 1) != 0) {
        state.SkipWithError("no picture");
        return;
    }
    // A caption of half-keyed bands over transparent ground.
    DWORD* p = dlg.m_fbExport.GetBufferDWord();
    for (LONG y = 0; y < cy; ++y)
        for (LONG x = 0; x < cx; ++x) p[size_t(y) * cx + x] = (y / 64) % 2 != 0 ? 0x80FF8000u + (x & 0xFF) : 0;
    if (!dlg.CreateDlg(nullptr)) {
        state.SkipWithError("no dialog");
        return;
    }
    dlg.m_dZoom = z;
    for (auto _ : state) {
        dlg.MakeWorkImage();
        dlg.DrawPreview();
        benchmark::DoNotOptimize(dlg.m_fbWork.GetBufferDWord());
    }
    state.counters["work_px"] = static_cast<double>(dlg.m_fbWork.GetWidth()) * dlg.m_fbWork.GetHeight();
}
BENCHMARK(BM_ExportZoomStep)
    ->ArgsProduct({{3840, 7680}, {125, 250, 1000, 2000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
