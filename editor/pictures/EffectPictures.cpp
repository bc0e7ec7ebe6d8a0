// The pictures of the transition effects, 26 by 20 on a clear background,
// one for every pattern of the effect pattern table (whose PNG ids they
// carry), and the pictures of what a layer does between its effects. Each
// kind has its own motif on a small screen; a kind with several patterns
// tells them apart by direction (roll, push, wipe) or by where its box or
// plane stands (the DVE kinds).

#include "PictureKit.h"

#include <cmath>
#include <utility>
#include <vector>

#include "../layers/EffectPatternTable.h"
#include "system/output/EffectDirection.h"

namespace {

const CRgb s_screen = Rgb(226, 226, 226);
const CRgb s_shade = Rgb(110, 110, 110);
const CRgb s_accent = Rgb(96, 160, 228);
const CRgb s_warm = Rgb(240, 170, 60);

void Screen(cairo_t* cr)
{
    cairo_rectangle(cr, 2.5, 2.5, 21, 15);
    Stroke(cr, s_screen, 1);
}

// An arrow through the screen's middle, the way the new picture moves when
// it comes in from that side: from the bottom up, from the top down, from
// the right leftwards, from the left rightwards.
void DirectionArrow(cairo_t* cr, int nFrom, const CRgb& c)
{
    const double cx = 13, cy = 10;
    double dx = 0, dy = 0;
    switch (nFrom) {
    case KW_EFFECT_FROM_BOTTOM: dy = -1; break;
    case KW_EFFECT_FROM_TOP: dy = 1; break;
    case KW_EFFECT_FROM_RIGHT: dx = -1; break;
    default: dx = 1; break;
    }
    Line(cr, cx - 5 * dx, cy - 4 * dy, cx + 3 * dx, cy + 2 * dy, c, 2);
    Polygon(cr, {cx + 7 * dx, cy + 5 * dy, cx + 3 * dx - 3 * dy, cy + 2 * dy - 3 * dx, cx + 3 * dx + 3 * dy,
                 cy + 2 * dy + 3 * dx});
    Fill(cr, c);
}

void Effect(cairo_t* cr, int nKind, int nPattern, int nSlot)
{
    Screen(cr);
    switch (nKind) {
    case 0:   // none: the screen struck through
        Line(cr, 5, 16, 21, 4, s_shade, 2);
        break;
    case 1:   // cut: the new picture at once
        cairo_rectangle(cr, 13, 3, 10, 14);
        Fill(cr, s_accent);
        break;
    case 2:   // roll
        DirectionArrow(cr, KwEffectDirectionOfPattern(nPattern), s_accent);
        break;
    case 3: { // push: the old picture pushed out by the new, which comes in from its side
        const int nFrom = KwEffectDirectionOfPattern(nPattern);
        const double aHalves[][2][4] = {{{4, 4, 18, 5}, {4, 11, 18, 5}},   // new below, old above
                                        {{4, 11, 18, 5}, {4, 4, 18, 5}},   // new above
                                        {{4, 5, 8, 10}, {14, 5, 8, 10}},   // new on the right
                                        {{14, 5, 8, 10}, {4, 5, 8, 10}}};  // new on the left
        const auto& h = aHalves[(nFrom - 1) & 3];
        cairo_rectangle(cr, h[0][0], h[0][1], h[0][2], h[0][3]);
        Fill(cr, s_shade);
        cairo_rectangle(cr, h[1][0], h[1][1], h[1][2], h[1][3]);
        Fill(cr, s_accent);
        DirectionArrow(cr, nFrom, s_warm);
        break;
    }
    case 4: { // fade
        cairo_pattern_t* p = cairo_pattern_create_linear(3, 0, 23, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, s_accent.r, s_accent.g, s_accent.b, 0.1);
        cairo_pattern_add_color_stop_rgba(p, 1, s_accent.r, s_accent.g, s_accent.b, 1);
        cairo_rectangle(cr, 3, 3, 20, 14);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        break;
    }
    case 5: { // wipe: the new picture already in on the side it comes from
        const int nFrom = KwEffectDirectionOfPattern(nPattern);
        const double aBox[][4] = {{3, 10, 20, 7}, {3, 3, 20, 7}, {13, 3, 10, 14}, {3, 3, 10, 14}};
        const double* b = aBox[(nFrom - 1) & 3];
        cairo_rectangle(cr, b[0], b[1], b[2], b[3]);
        Fill(cr, s_accent);
        DirectionArrow(cr, nFrom, s_warm);
        break;
    }
    case 6:   // slide
        cairo_rectangle(cr, 9, 5, 12, 10);
        Fill(cr, s_accent);
        for (double y : {7.0, 10.0, 13.0}) Line(cr, 4, y, 8, y, s_screen, 1);
        break;
    case 7: { // 2D DVE: a box at one of fifteen places and sizes
        const double w = 6 + (nSlot % 3) * 3, h = w * 0.7;
        const double x = 3 + (nSlot % 5) * (20 - w) / 4, y = 3 + (nSlot / 5) * (14 - h) / 2;
        cairo_rectangle(cr, x, y, w, h);
        Fill(cr, s_accent);
        break;
    }
    case 8: { // 3D DVE: a plane turned by the pattern's tens, leaning by its units
        const double a = (nPattern / 10) * 0.35, lean = (nPattern % 10) * 0.6;
        const double cx = 13, cy = 10, w = 7 * std::cos(a) + 2, h = 5;
        Polygon(cr, {cx - w, cy - h + lean, cx + w, cy - h - lean, cx + w, cy + h + lean, cx - w, cy + h - lean});
        Fill(cr, s_accent);
        break;
    }
    case 9:   // custom 2D: a box with its own path
        cairo_rectangle(cr, 6, 6, 8, 6);
        Fill(cr, s_accent);
        cairo_move_to(cr, 10, 14);
        cairo_curve_to(cr, 14, 17, 18, 14, 20, 6);
        Stroke(cr, s_warm, 1.5);
        break;
    case 10:  // custom 3D: a box in perspective
        Polygon(cr, {8, 8, 16, 8, 16, 15, 8, 15});
        Fill(cr, s_accent);
        Polygon(cr, {8, 8, 11, 5, 19, 5, 16, 8});
        Fill(cr, s_screen);
        Polygon(cr, {16, 8, 19, 5, 19, 12, 16, 15});
        Fill(cr, s_shade);
        break;
    default:  // layer: the caption's own layers
        for (int i = 2; i >= 0; --i) {
            const double t = 5 + 3.0 * i;
            Polygon(cr, {13, t, 21, t + 3, 13, t + 6, 5, t + 3});
            Fill(cr, i == 0 ? s_accent : s_screen);
        }
        break;
    }
}

template <int K, int S>
void DrawEffect(cairo_t* cr, const CInks&)
{
    Effect(cr, K, EffectPatternTable[K][S].nPattern, S);
}

template <int K, size_t... S>
void AddRow(std::vector<CPicture>& out, std::index_sequence<S...>)
{
    ((EffectPatternTable[K][S].nPngID != 0
          ? out.push_back({EffectPatternTable[K][S].nPngID, 26, 20, &DrawEffect<K, int(S)>, &s_normal, false})
          : void()),
     ...);
}

template <size_t... K>
void AddRows(std::vector<CPicture>& out, std::index_sequence<K...>)
{
    (AddRow<int(K)>(out, std::make_index_sequence<EFFECT_PATTERN_SLOTS>{}), ...);
}

// What a layer does between its in- and out-effect.
void ActionRoll(cairo_t* cr, const CInks&)
{
    Screen(cr);
    for (double y : {6.0, 9.0, 12.0}) Line(cr, 6, y, 16, y, s_screen, 1.5);
    DirectionArrow(cr, KW_EFFECT_FROM_BOTTOM, s_accent);
}

void ActionZoom(cairo_t* cr, const CInks&)
{
    Screen(cr);
    cairo_rectangle(cr, 9, 7, 8, 6);
    Stroke(cr, s_accent, 1.5);
    Line(cr, 5, 4, 9, 7, s_accent, 1);
    Line(cr, 21, 16, 17, 13, s_accent, 1);
}

void ActionAnime(cairo_t* cr, const CInks&)
{
    Screen(cr);
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, 5 + 6 * i, 7, 4, 6);
        Fill(cr, i == 1 ? s_accent : s_screen);
    }
}

void ActionMovie(cairo_t* cr, const CInks&)
{
    Screen(cr);
    Polygon(cr, {10, 6, 18, 10, 10, 14});
    Fill(cr, s_accent);
}

void Action3D(cairo_t* cr, const CInks&) { Effect(cr, 10, 0, 0); }

// A still caption: a framed picture with a hill and a sun.
void ActionStill(cairo_t* cr, const CInks&)
{
    Screen(cr);
    Polygon(cr, {4, 16, 10, 9, 14, 13, 17, 10, 22, 16});
    Fill(cr, s_accent);
    cairo_arc(cr, 18, 6.5, 2, 0, 2 * M_PI);
    Fill(cr, s_warm);
}

// A layer caption: the caption's own layers.
void ActionLayer(cairo_t* cr, const CInks&) { Effect(cr, 12, 0, 0); }

const std::vector<CPicture>& Pictures()
{
    static const std::vector<CPicture> s_pictures = [] {
        std::vector<CPicture> out;
        AddRows(out, std::make_index_sequence<EFFECT_KIND_COUNT>{});
        // 21007 is the slide's picture and shows a slide-in action as well.
        for (const CPicture& pic : {CPicture{21121, 26, 20, ActionStill, &s_normal, false},
                                    CPicture{21122, 26, 20, ActionAnime, &s_normal, false},
                                    CPicture{21123, 26, 20, ActionRoll, &s_normal, false},
                                    CPicture{21124, 26, 20, ActionMovie, &s_normal, false},
                                    CPicture{21125, 26, 20, ActionLayer, &s_normal, false},
                                    CPicture{21126, 26, 20, Action3D, &s_normal, false},
                                    CPicture{21127, 26, 20, ActionZoom, &s_normal, false}})
            out.push_back(pic);
        return out;
    }();
    return s_pictures;
}

} // namespace

const CPicture* EffectPictures(size_t* pnCount)
{
    *pnCount = Pictures().size();
    return Pictures().data();
}
