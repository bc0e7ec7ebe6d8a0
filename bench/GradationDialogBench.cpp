// One step of a marker drag in the gradation editor, as the operator's
// pointer gives it: the inner entry of a three-entry gradient moved by the
// entry operation, then the preview (circles about a centre) and the bar
// rendered and painted, at the layout of 96 and 144 dots per inch. The
// dialog shows offscreen, so each paint is in the time.

#include <QApplication>

#include <benchmark/benchmark.h>

#include "bench/BenchQtApplication.h"

#include "editor/controls/LayoutUnits.h"
#include "editor/styles/GradationDialog.h"
#include "engine/objects/DrawInfo.h"
#include "platform/FontSetup.h"

namespace {

void BM_GradationMarkerDragStep(benchmark::State& state)
{
    EnsureBenchApplication();
    static const bool s_bFonts = KwFontSetup();
    (void)s_bFonts;
    const double dDpi = static_cast<double>(state.range(0));
    SetLayoutUnits(dDpi, dDpi);

    _KWK_BRUSH brush;
    CDrawInfo::InitBrush(&brush, 0);
    brush.nKind = 0;
    brush.nColorCnt = 3;
    brush.color[0] = {255, 255, 0, 0, 0};
    brush.color[1] = {128, 0, 255, 0, 50};
    brush.color[2] = {255, 0, 0, 255, 100};
    brush.nGradPattern = 6;
    brush.nGradMode = 1;
    brush.nGradXper = 30;
    brush.nGradYper = 40;
    CGradationDialog dlg(&brush);
    if (!dlg.CreateDlg(nullptr)) {
        state.SkipWithError("no dialog");
        return;
    }
    dlg.show();
    QApplication::processEvents();
    dlg.m_nCurrent = 1;
    int p = 40;
    for (auto _ : state) {
        p = p == 40 ? 60 : 40;
        dlg.RefreshFor(GradMoveEntry(dlg, 0, p, FALSE));
        // The bar repaints from the queue, as it does between two moves.
        QApplication::processEvents();
        benchmark::DoNotOptimize(dlg.m_pvPreview.GetPreview().GetBufferDWord());
    }
    state.counters["preview_px"] = dlg.m_pvPreview.width() * dlg.m_pvPreview.height();
}
BENCHMARK(BM_GradationMarkerDragStep)->Arg(96)->Arg(144)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
