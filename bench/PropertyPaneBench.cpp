// One update of the property pane on the program's frame with 100 texts
// selected (kind 1001: the common, text and fitting tabs, each page shown
// from the first text), as every view update of such a selection runs it.
// The frame is shown (offscreen), so the pane's repaint is in the time.

#include "bench/EditorBenchHost.h"
#include "engine/layers/LayerCtrl.h"

namespace {

void BM_UpdatePagesHundredTexts(benchmark::State& state)
{
    const auto pHost = CEditorBenchHost::Open(state);
    if (!pHost) return;
    CCptDrawCommand& cmd = pHost->Command();
    for (int i = 0; i < 100; ++i)
        cmd.AddNewText({100.0 + (i % 10) * 170, 100.0 + (i / 10) * 90}, {250.0 + (i % 10) * 170, 170.0 + (i / 10) * 90}, 0);
    cmd.GetLayerCtrl()->UnSelectAllObject();
    cmd.SelectObjectAll();
    CMainFrame& frame = pHost->Frame();
    for (auto _ : state) frame.m_wndPropertyPane.UpdatePages(HINT_PROPERTIES_CHANGED);
    state.counters["tabs"] = frame.m_wndPropertyPane.m_wndTab.GetItemCount();
}
BENCHMARK(BM_UpdatePagesHundredTexts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
