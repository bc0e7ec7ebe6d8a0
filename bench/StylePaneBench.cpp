// One style edit of the style pane on a 4K caption with 100 selected texts
// carrying a face and three decorations: the whole road of
// ApplyStyleToActiveObject, the engine's share (SetActiveObjectStyle) and
// the editor's share (the selection's style compared with CheckStyle, then
// ShowStyle and RecalcLayout over the 27 panels). The frame is shown
// offscreen, so the pane's repaints are in the time.

#include "bench/EditorBenchHost.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/DrawInfo.h"

namespace {

CStylePane& StyledPane(CEditorBenchHost& host)
{
    CCptDrawCommand& cmd = host.Command();
    if (cmd.GetVideoType() != 4) cmd.ChangeCaptoFormat(4, 0);
    for (int i = 0; i < 100; ++i)
        cmd.AddNewText({100.0 + (i % 10) * 340, 100.0 + (i / 10) * 180}, {400.0 + (i % 10) * 340, 240.0 + (i / 10) * 180}, 0);
    cmd.GetLayerCtrl()->UnSelectAllObject();
    cmd.SelectObjectAll();
    CStylePane& pane = host.Frame().m_wndStylePane;
    pane.OnStyleChanged(32788);
    CDrawInfo& info = pane.m_wndStyle.m_info;
    for (int d = 0; d < 3; ++d) {
        _KWK_DECORATE dec;
        CDrawInfo::InitDecorate(&dec);
        dec.nKind = 1 + d;
        CDrawInfo::SetBrushMonochrome(&dec.brush, 0xFF202020u * (d + 1));
        dec.nSizeX = dec.nSizeY = 4 + 2 * d;
        info.SetDecorate(&dec, d);
    }
    _KWK_UPDATE_STYLE all = BuildStyleUpdate(EStyleUpdateCaller::AllStyle);
    pane.m_wndStyle.ApplyStyleToActiveObject(&all);
    return pane;
}

// The face colour each edit writes: two colours in turn, so every edit
// changes the objects.
void NextFace(CDrawInfo& info, int64_t n)
{
    _KWK_BRUSH face = info.GetFace();
    CDrawInfo::SetBrushMonochrome(&face, (n & 1) ? 0xFFFF0000u : 0xFF0000FFu);
    info.SetFace(&face);
}

void BM_ApplyStyleWhole(benchmark::State& state)
{
    const auto pHost = CEditorBenchHost::Open(state);
    if (!pHost) return;
    CStylePane& pane = StyledPane(*pHost);
    _KWK_UPDATE_STYLE update = BuildStyleUpdate(EStyleUpdateCaller::Face);
    int64_t n = 0;
    for (auto _ : state) {
        NextFace(pane.m_wndStyle.m_info, n++);
        pane.m_wndStyle.ApplyStyleToActiveObject(&update);
    }
}
BENCHMARK(BM_ApplyStyleWhole)->Unit(benchmark::kMillisecond);

void BM_ApplyStyleEngineShare(benchmark::State& state)
{
    const auto pHost = CEditorBenchHost::Open(state);
    if (!pHost) return;
    CStylePane& pane = StyledPane(*pHost);
    CLayerCtrl& layers = *pHost->Command().GetLayerCtrl();
    _KWK_UPDATE_STYLE update = BuildStyleUpdate(EStyleUpdateCaller::Face);
    int64_t n = 0;
    for (auto _ : state) {
        NextFace(pane.m_wndStyle.m_info, n++);
        layers.SetActiveObjectStyle(&pane.m_wndStyle.m_info, &update);
    }
}
BENCHMARK(BM_ApplyStyleEngineShare)->Unit(benchmark::kMillisecond);

void BM_ApplyStyleEditorShare(benchmark::State& state)
{
    const auto pHost = CEditorBenchHost::Open(state);
    if (!pHost) return;
    CStylePane& pane = StyledPane(*pHost);
    CStyleCtrl& ctrl = pane.m_wndStyle;
    CDrawInfo shown = *pHost->Command().GetLayerCtrl()->GetFirstActiveObject();
    int64_t n = 0;
    for (auto _ : state) {
        NextFace(shown, n++);
        _KWK_UPDATE_STYLE differs{};
        benchmark::DoNotOptimize(ctrl.m_info.CheckStyle(&shown, &differs));
        ctrl.ShowStyle(&shown);
    }
    state.counters["height"] = ctrl.GetTotalHeight();
}
BENCHMARK(BM_ApplyStyleEditorShare)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
