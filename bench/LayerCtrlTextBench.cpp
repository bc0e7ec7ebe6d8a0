// A character typed in the editor as the controller sees it: OnChar into
// the selected 40-character, 3-line decorated Japanese text (the one the
// text object's own typing benchmark draws), then the view composite of the
// 1920 x 1080 document of 3 layers, the text's layer active between a
// captioned layer in front and one behind. "typed" is the whole path,
// "onchar" the controller's share alone; the character is taken out again
// and the view composed outside the timing. range(0) is the radius of a
// blur over the typed text's characters (0: none).

#include <benchmark/benchmark.h>

#include "engine/tests/CaptionTextBench.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"

namespace {

void AddCaption(CLayer* pLayer, double y)
{
    auto* t = new CCptDrawText;
    kwbench::SetUpText(*t, 1, u"字幕テキストの行", false);
    t->SetBasePos(200, y);
    t->SetEdit(0);
    t->Create();
    pLayer->AddObject(t);
}

void Typing(benchmark::State& state, bool bComposite)
{
    const int nBlur = int(state.range(0));
    CLayerCtrl doc;
    doc.Create(1920, 1080, nullptr, 1);
    doc.AddLayer(u"");
    doc.AddLayer(u"");
    AddCaption(doc.GetLayer(0), 100);
    AddCaption(doc.GetLayer(2), 1000);
    auto* t = new CCptDrawText;
    kwbench::SetUpText(*t, 1, kwbench::kBlock40, true, nBlur);
    t->Create();
    doc.GetLayer(1)->AddObject(t);
    doc.SetActiveLayer(1);
    doc.SelectObject(UINT(5000), 0);
    doc.GetComposite2(0, 0, 0);
    const LONG nAt = 20;
    int nAccepted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        t->SetSel(nAt, nAt);
        state.ResumeTiming();
        nAccepted += doc.OnChar(u'風', 0);
        if (bComposite) benchmark::DoNotOptimize(doc.GetComposite2(0, 0, 0));
        state.PauseTiming();
        doc.OnChar(8, 0);
        doc.GetComposite2(0, 0, 0);
        state.ResumeTiming();
    }
    // Every iteration must have typed its character.
    state.counters["accepted"] = double(nAccepted) / double(state.iterations());
    state.counters["chars"] = double(t->GetLength());
}

void BM_ControllerTyped(benchmark::State& state) { Typing(state, true); }
void BM_ControllerOnChar(benchmark::State& state) { Typing(state, false); }

} // namespace

BENCHMARK(BM_ControllerTyped)->ArgName("blur")->Arg(0)->Arg(2)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControllerOnChar)->ArgName("blur")->Arg(0)->Arg(2)->Arg(32)->Unit(benchmark::kMillisecond);
