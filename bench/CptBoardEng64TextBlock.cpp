// Caption text blocks drawn whole: a 40-character, 3-line Japanese block
// with edge, shadow and a blur filter (radius 2 unless a benchmark names
// another) on every character at sampling
// factor 16, drawn into a 1080p and a 2160p caption (the font scaled with
// the caption); and the editing latency of one typed character (insert,
// layout and redraw) in that block and in a 500-character block, and of
// keys typed one after another.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/primitives/DrawText2.h"
#include "engine/primitives/SpreadCoverageCache.h"
#include "platform/FontSetup.h"
#include "raster/KWPixelKernels.h"

namespace {

constexpr char16_t kBlock40[] =
    u"台風第十二号は日本の南を\n北西へ進んでいます。今夜から明日\nにかけて非常に強い風が吹き";

// nScale 1 for a 1920 x 1080 caption, 2 for 3840 x 2160.
void SetUpBlock(CDrawText2& t, int nScale, const std::u16string& text, int nBlur = 2)
{
    static const bool s_bFonts = KwFontSetup();
    (void)s_bFonts;
    t.SetAntiScale(16);
    t.SetBasePos(100.0 * nScale, 800.0 * nScale);
    CDrawChar* c = t.GetCaretDrawChar();
    c->SetFontName(u"ＭＳ ゴシック");
    c->SetSize(60.0 * nScale);
    c->SetBodyFillMap(CKWFillMap(0xFFFFFFFF));
    CKWEdge edge;
    edge.SetEdge(0, 4 * nScale, 4 * nScale, 0);
    CKWFillMap edgeFill(0xFF1838A0);
    edge.SetFillMap(&edgeFill);
    c->DecorateAdd(edge);
    CKWShadow shadow;
    shadow.SetShadow(0, 135, 5 * nScale, 2 * nScale, 100);
    CKWFillMap shadowFill(0xA0000000);
    shadow.SetFillMap(&shadowFill);
    c->DecorateAdd(shadow);
    CKWDrawFilter blur;
    blur.m_nKind[0] = CKWDrawFilter::KindBlur;
    blur.m_nParam[0][0] = blur.m_nParam[0][1] = nBlur * nScale;
    if (nBlur > 0) c->SetFilter(blur);
    t.AddText(text.c_str());
}

// The caption as a screen shows it: the block laid once over an opaque
// background. Each drawing puts the background back where the block stood
// and where it stands now, then lays the whole block over it, as a view
// repainting that part does. Laid again and again over its own earlier
// pictures, the block's soft edges would pile up into a half-transparent
// caption no screen shows, which only the slowest path of the compositing
// can lay anything over.
struct CCaption {
    CCaption(LONG nWidth, LONG nHeight) : fb(nWidth, nHeight, 0) { Background(CBox(0, 0, nWidth, nHeight)); }
    void Background(const CBox& b)
    {
        const LONG w = LONG(fb.GetWidth()), h = LONG(fb.GetHeight());
        const LONG x0 = std::clamp<LONG>(b.x, 0, w), x1 = std::clamp<LONG>(b.x + b.width, x0, w);
        const LONG y0 = std::clamp<LONG>(b.y, 0, h), y1 = std::clamp<LONG>(b.y + b.height, y0, h);
        for (LONG y = y0; y < y1; ++y) KwFill(fb.GetBufferDWord() + size_t(y) * w + x0, size_t(x1 - x0), 0xFF203040);
    }
    CKWFrameBuffer fb;
    CBox shown;
};

void Composite(CDrawText2& t, CKWFrameBuffer& out, CCaption& caption)
{
    t.DrawFrame(&out);
    const CBox d = t.GetDispEria();
    // Where it stood and where it stands: the two boxes together.
    const CBox& s = caption.shown.width > 0 ? caption.shown : d;
    const LONG l = std::min(s.x, d.x), tp = std::min(s.y, d.y);
    const LONG r = std::max(s.x + s.width, d.x + d.width), b = std::max(s.y + s.height, d.y + d.height);
    caption.Background(CBox(l, tp, r - l, b - tp));
    caption.fb.FbCopy(&out, 0, 0, LONG(out.GetWidth()), LONG(out.GetHeight()), d.x, d.y, 1);
    caption.shown = d;
}

// Every character drawn anew, as when a caption is opened.
void BM_TextBlockDrawFrame(benchmark::State& state)
{
    const int nScale = int(state.range(0));
    CDrawText2 t;
    SetUpBlock(t, nScale, kBlock40);
    CCaption caption(1920 * nScale, 1080 * nScale);
    CKWFrameBuffer out;
    Composite(t, out, caption);
    for (auto _ : state) {
        state.PauseTiming();
        t.Delete();
        state.ResumeTiming();
        Composite(t, out, caption);
    }
    state.counters["width"] = double(out.GetWidth());
    state.counters["height"] = double(out.GetHeight());
}

// One character typed in the middle: the insert, the layout and the
// redraw of the block into the caption. The character is taken out again
// outside the timing. The 40-character block also runs without its blur
// and with larger blurs, to show what the filter pass over the whole block
// costs and that it does not grow with the radius.
void TypedCharacter(benchmark::State& state, const std::u16string& text, int nScale, int nBlur = 2)
{
    CDrawText2 t;
    SetUpBlock(t, nScale, text, nBlur);
    CCaption caption(1920 * nScale, 1080 * nScale);
    CKWFrameBuffer out;
    Composite(t, out, caption);
    const long nAt = long(text.size() / 2);
    for (auto _ : state) {
        t.SetCaretChar(nAt);
        t.AddText(u"風");
        Composite(t, out, caption);
        state.PauseTiming();
        t.AddCtrlChar(8, 1);
        Composite(t, out, caption);
        state.ResumeTiming();
    }
}

void BM_TextBlockTypedCharacter40(benchmark::State& state)
{
    TypedCharacter(state, kBlock40, 1, int(state.range(0)));
}

void BM_TextBlockTypedCharacter500(benchmark::State& state)
{
    std::u16string text;
    const std::u16string line = u"台風第十二号は日本の南を北西へ進んでいます。今夜から明日にかけて";
    while (text.size() < 500) {
        if (!text.empty()) text += u'\n';
        text += line;
    }
    text.resize(500);
    TypedCharacter(state, text, 1);
}

// Keys typed one after another in the middle of the 40-character block, as
// an operator writes a word: each moves the characters after the caret on
// by a full-width advance, a sub-pixel place none of them stood at during
// the run of sixteen keys, so none finds its blurred coverage kept. After
// each run the keys are taken out and the kept coverages dropped, outside
// the timing.
void BM_TextBlockTypedRun40(benchmark::State& state)
{
    const std::u16string text = kBlock40;
    const std::u16string keys = u"西日本の太平洋側では大雨となる所";
    CDrawText2 t;
    SetUpBlock(t, 1, text, int(state.range(0)));
    CCaption caption(1920, 1080);
    CKWFrameBuffer out;
    Composite(t, out, caption);
    const long nAt = long(text.size() / 2);
    t.SetCaretChar(nAt);
    size_t k = 0;
    for (auto _ : state) {
        const char16_t key[2] = {keys[k], 0};
        t.AddText(key);
        Composite(t, out, caption);
        if (++k < keys.size()) continue;
        state.PauseTiming();
        for (size_t i = 0; i < keys.size(); ++i) t.AddCtrlChar(8, 1);
        Composite(t, out, caption);
        CKWSpreadCoverageCache::Shared().Clear();
        t.SetCaretChar(nAt);
        k = 0;
        state.ResumeTiming();
    }
}

// A 1080p caption's 32-bit pixels copied once: the machine's memory speed
// in the same run, to set the typing figures against.
void BM_TextBlockCaptionMemcpy(benchmark::State& state)
{
    std::vector<uint32_t> a(size_t(1920) * 1080, 1), b(a.size(), 0);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_TextBlockDrawFrame)->ArgName("uhd")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextBlockTypedCharacter40)
    ->ArgName("blur")
    ->Arg(2)
    ->Arg(0)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextBlockTypedRun40)->ArgName("blur")->Arg(2)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextBlockTypedCharacter500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextBlockCaptionMemcpy)->Unit(benchmark::kMillisecond);
