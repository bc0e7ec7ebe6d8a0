// The layer step timeline's RedrawAll over 20 placed layers (ten after each
// other on each plane), for captions of 1920 × 1080 and 3840 × 2160.
// "FirstFill" is the dialog's opening: every layer's picture is rendered
// at the cell and column sizes. "AfterEdit" is the redraw that follows an
// edit (here a new thumbnail column), with the pictures of the run kept.

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

#include "editor/controls/LayoutUnits.h"
#include "editor/layers/LayerStepDialog.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"

namespace {

void EnsureApplication()
{
    static int s_argc = 1;
    static char s_szName[] = "bench";
    static char* s_argv[] = {s_szName, nullptr};
    if (QApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(s_argc, s_argv);
    }
    if (g_nRowHeight == 0) SetLayoutUnits(96, 96);
}

struct CTimeline {
    CLayerCtrl layers;
    std::unique_ptr<CLayerStepDialog> pDialog;

    explicit CTimeline(int nScale)
    {
        layers.SetBaseWidth(1920.0 * nScale);
        layers.SetBaseheight(1080.0 * nScale);
        for (int i = 0; i < 20; ++i) layers.AddLayer(CString());
        Open();
    }
    void Open()
    {
        pDialog = std::make_unique<CLayerStepDialog>();
        pDialog->m_aLayers = layers.GetLayerArray();
        pDialog->CreateDlg(nullptr);
        CLayerStepCtrl& grid = pDialog->m_wndStep;
        for (int k = 0; k < 10; ++k)
            for (int p = 0; p < 2; ++p) {
                LAYER_STEP_COLUMN* col = grid.m_aGrid + 2 * k;
                col[0].nLayerNo[p] = col[1].nLayerNo[p] = 1 + k + 10 * p;
                col[0].nState[p] = CLayerStepCtrl::STEP_IN;
                col[1].nState[p] = CLayerStepCtrl::STEP_STAY;
            }
        grid.Normalize();
    }
};

void BM_RedrawAllFirstFill(benchmark::State& state)
{
    EnsureApplication();
    CTimeline timeline(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        timeline.Open();
        state.ResumeTiming();
        timeline.pDialog->m_wndStep.RedrawAll();
    }
    state.counters["renders"] = timeline.pDialog->m_wndStep.GetRenderCount();
}

void BM_RedrawAllAfterEdit(benchmark::State& state)
{
    EnsureApplication();
    CTimeline timeline(int(state.range(0)));
    CLayerStepCtrl& grid = timeline.pDialog->m_wndStep;
    grid.RedrawAll();
    const int nRenders = grid.GetRenderCount();
    int n = 0;
    for (auto _ : state) grid.OnCommand(3200 + UINT(n++ % 20));
    state.counters["new_renders"] = grid.GetRenderCount() - nRenders;
}

BENCHMARK(BM_RedrawAllFirstFill)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawAllAfterEdit)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
