// Caption characters at the highest sampling factor: forty Japanese
// characters, each with an edge and a shadow, rasterised, decorated and
// drawn into their own frame buffers, as a text block does on a new
// caption. Cold forgets the font engine's rendered glyphs before every
// pass; warm keeps them. glyph_loads counts the glyphs the font engine
// rendered per pass: warm passes render none.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/primitives/DrawChar.h"
#include "platform/GdiText.h"

namespace {

constexpr char16_t kText[] = u"台風第十二号は日本の南を北西へ進んでいます。今夜から明日にかけて非常に強い風が吹き、";

std::vector<std::unique_ptr<CDrawChar>> MakeChars()
{
    CKWEdge edge;
    edge.SetEdge(0, 4, 4, 1);
    CKWShadow shadow;
    shadow.SetShadow(0, 1, 4, 2, 100);
    std::vector<std::unique_ptr<CDrawChar>> chars;
    double x = 100.25;
    for (int i = 0; i < 40; ++i) {
        auto p = std::make_unique<CDrawChar>();
        p->SetAntiScale(16);
        p->SetFontName(u"ＭＳ ゴシック");
        p->SetSize(48);
        p->SetChar(kText[i]);
        p->SetBasePos(x, 120);
        p->DecorateAdd(edge);
        p->DecorateAdd(shadow);
        x += 44.5;
        chars.push_back(std::move(p));
    }
    return chars;
}

void BM_CharsWithEdgeAndShadow(benchmark::State& state)
{
    const bool bCold = state.range(0) == 0;
    auto chars = MakeChars();
    for (auto& p : chars) p->CreateChar(3);  // opens the faces once
    uint64_t nLoads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (bCold) KwGdiTextClearGlyphCache();
        for (auto& p : chars) p->Delete();
        const uint64_t nBefore = KwGdiTextGetStats().nGlyphLoads;
        state.ResumeTiming();
        for (auto& p : chars) benchmark::DoNotOptimize(p->CreateChar(3));
        nLoads += KwGdiTextGetStats().nGlyphLoads - nBefore;
    }
    state.counters["glyph_loads"] = benchmark::Counter(double(nLoads), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_CharsWithEdgeAndShadow)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
