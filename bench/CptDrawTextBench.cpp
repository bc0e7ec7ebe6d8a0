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

#include "engine/objects/CptDrawText.h"
#include "platform/FontSetup.h"

namespace {

constexpr char16_t kLine[] = u"台風第十二号は日本の南を北西へ進んでいます。今夜から明日にかけて";
constexpr char16_t kBlock40[] =
    u"台風第十二号は日本の南を\n北西へ進んでいます。今夜から明日\nにかけて非常に強い風が吹き";

// nScale 1 for a 1920 x 1080 caption, 2 for 3840 x 2160.
void SetUpText(CCptDrawText& t, int nScale, const std::u16string& text, bool bGradient)
{
    static const bool s_bFonts = KwFontSetup();
    (void)s_bFonts;
    t.SetAntiByte(16);
    t.SetBasePos(100.0 * nScale, 200.0 * nScale);
    t.SetEdit(1);
    t.SetCaretFontName(u"ＭＳ ゴシック");
    t.SetCaretFontSize(60.0 * nScale, 0);
    CDrawInfo* r = t.GetCaretDrawInfo();
    _KWK_BRUSH face = CDrawInfo::GetMonoBrush(0xFFFFFFFF);
    face.nKind = 0;
    face.nColorCnt = 2;
    face.color[0] = {255, 255, 255, 255, 0};
    face.color[1] = {255, 255, 200, 40, 100};
    face.nGradMode = 1;
    if (!bGradient) face = CDrawInfo::GetMonoBrush(0xFFFFFFFF);
    r->SetFace(&face);
    _KWK_DECORATE edge;
    CDrawInfo::InitDecorate(&edge);
    edge.nKind = 1;
    edge.nSizeX = edge.nSizeY = 4 * nScale;
    edge.brush = CDrawInfo::GetMonoBrush(0xFF1838A0);
    r->SetDecorate(&edge, 0);
    _KWK_DECORATE shadow;
    CDrawInfo::InitDecorate(&shadow);
    shadow.nKind = 2;
    shadow.nSizeX = shadow.nSizeY = 2 * nScale;
    shadow.nOffsetX = shadow.nOffsetY = 5 * nScale;
    shadow.brush = CDrawInfo::GetMonoBrush(0xA0000000);
    r->SetDecorate(&shadow, 1);
    t.AddText(text.c_str());
}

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
