// Typing into a caption text object: one character typed (OnChar, which
// edits both blocks and the character records and renders the object
// again) into a decorated Japanese text (edge, shadow and a gradient face
// at sampling factor 16). The 200-character text runs on a 1080p and a
// 2160p caption (the font scaled with the caption) at draft modes 1 and 4;
// the 40-character, 3-line text at 1080p is the one the text block's own
// typing benchmark draws, so the two figures show what the object adds
// (without the gradient and against the block's run without blur).
// The character is taken out again outside the timing.

#include <string>

#include <benchmark/benchmark.h>

#include "engine/tests/CaptionTextBench.h"
#include "engine/objects/CptDrawText.h"

namespace {

using kwbench::kBlock40;
using kwbench::SetUpText;

constexpr char16_t kLine[] = u"台風第十二号は日本の南を北西へ進んでいます。今夜から明日にかけて";
void Typing(benchmark::State& state, const std::u16string& text, int nScale, int nDraft, bool bGradient = true)
{
    CCptDrawText t;
    SetUpText(t, nScale, text, bGradient);
    t.ChangeDraftMode(nDraft);
    t.Create();
    const LONG nAt = LONG(text.size() / 2);
    for (auto _ : state) {
        state.PauseTiming();
        t.SetSel(nAt, nAt);
        state.ResumeTiming();
        benchmark::DoNotOptimize(t.OnChar(u'風', 0));
        state.PauseTiming();
        t.OnChar(8, 0);
        state.ResumeTiming();
    }
    state.counters["width"] = double(t.GetWidth());
    state.counters["height"] = double(t.GetHeight());
}

void BM_TextObjectTyped200(benchmark::State& state)
{
    std::u16string text;
    while (text.size() < 200) {
        if (!text.empty()) text += u'\n';
        text += kLine;
    }
    text.resize(200);
    Typing(state, text, int(state.range(0)), int(state.range(1)));
}

// Without the gradient the decoration is the block benchmark's, blur aside.
void BM_TextObjectTyped40(benchmark::State& state) { Typing(state, kBlock40, 1, 1, state.range(0) != 0); }

} // namespace

BENCHMARK(BM_TextObjectTyped200)
    ->ArgNames({"uhd", "draft"})
    ->Args({1, 1})
    ->Args({1, 4})
    ->Args({2, 1})
    ->Args({2, 4})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextObjectTyped40)->ArgName("gradient")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
