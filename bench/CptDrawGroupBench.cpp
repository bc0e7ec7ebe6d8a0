// A group's Create over 50 members already rendered: 25 caption texts and
// 25 figures spread over a 1920 x 1080 caption. Each iteration composites
// the members, builds the coverage and draws the group's figure. With the
// clipping mask the last member (a large ellipse) clips the others and
// every fifth figure cuts the coverage (copy mode 2, hollow-out on).

#include <string>

#include <benchmark/benchmark.h>

#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawText.h"
#include "platform/FontSetup.h"

namespace {

void BuildGroup(CCptDrawGroup& g, bool bClip)
{
    static const bool s_bFonts = KwFontSetup();
    (void)s_bFonts;
    g.SetOpen(0);
    for (int i = 0; i < 25; ++i) {
        auto* t = new CCptDrawText;
        t->SetAntiByte(4);
        t->SetBasePos(40.0 + (i % 5) * 370, 60.0 + (i / 5) * 200);
        t->SetEdit(1);
        t->SetCaretFontName(u"ＭＳ ゴシック");
        t->SetCaretFontSize(48, 0);
        const std::u16string s = u"字幕テキスト" + std::u16string(1, char16_t(u'０' + i % 10));
        t->AddText(s.c_str());
        t->SetEdit(0);
        g.AddGroup(t);
    }
    for (int i = 0; i < 25; ++i) {
        CCptDrawBox* f = (i % 2) ? static_cast<CCptDrawBox*>(new CCptDrawEllipse) : new CCptDrawRect;
        const double x = 20.0 + (i % 5) * 380, y = 20.0 + (i / 5) * 210;
        f->SetLeft(x), f->SetTop(y), f->SetRight(x + 340), f->SetBottom(y + 150);
        if (bClip && i % 5 == 0) f->SetCopyMode(2);
        if (bClip && i == 24) f->SetLeft(0), f->SetTop(0), f->SetRight(1900), f->SetBottom(1060);
        g.AddGroup(f);
    }
    g.SetClippingMask(bClip ? 1 : 0);
    g.SetHollowOut(bClip ? 1 : 0);
    g.Create();
}

void BM_GroupCreate50(benchmark::State& state)
{
    CCptDrawGroup g;
    BuildGroup(g, state.range(0) != 0);
    for (auto _ : state) {
        g.SetCreated(0);
        benchmark::DoNotOptimize(g.Create());
    }
    state.counters["width"] = double(g.GetWidth());
    state.counters["height"] = double(g.GetHeight());
}

} // namespace

BENCHMARK(BM_GroupCreate50)->ArgNames({"clip_hollow"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
