// The labels of the decoration editor's and the board panel's size rows,
// 16 by 16 on a clear background: an edge's pencil and its two widths, a
// shadow's distance, softness and angle, a board's width, height and
// roundness. Only the angle has a dimmed twin; the others label their row
// the same way whether it is enabled or not.

#include "PictureKit.h"

#include <cmath>
#include <iterator>

namespace {

// A measure between two bars: an arrow with a head at each end.
void Measure(cairo_t* cr, const CInks& k, bool bVertical)
{
    auto at = [bVertical](double a, double b) { return bVertical ? std::pair{b, a} : std::pair{a, b}; };
    auto line = [&](double a0, double b0, double a1, double b1, const CRgb& c, double w) {
        const auto [x0, y0] = at(a0, b0);
        const auto [x1, y1] = at(a1, b1);
        Line(cr, x0, y0, x1, y1, c, w);
    };
    line(1.5, 3, 1.5, 13, k.fore, 1.4);
    line(14.5, 3, 14.5, 13, k.fore, 1.4);
    line(3, 8, 13, 8, k.accent, 1.4);
    for (double a : {3.0, 13.0}) {
        const double d = a < 8 ? 3 : -3;
        const auto [x0, y0] = at(a, 8);
        const auto [x1, y1] = at(a + d, 5);
        const auto [x2, y2] = at(a + d, 11);
        Polygon(cr, {x0, y0, x1, y1, x2, y2});
        Fill(cr, k.accent);
    }
}

void DrawPencil(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {11, 1.5, 14.5, 5, 5.5, 14, 2, 14, 2, 10.5});
    Fill(cr, k.fore);
    Polygon(cr, {2, 10.5, 5.5, 14, 2, 14});
    Fill(cr, k.accent);
    Line(cr, 9.5, 3, 13, 6.5, k.accent, 1.2);
}

void DrawWidth(cairo_t* cr, const CInks& k) { Measure(cr, k, false); }
void DrawHeight(cairo_t* cr, const CInks& k) { Measure(cr, k, true); }

// The edge's horizontal and vertical widths: a frame with the measured
// side thick.
void DrawFrameWidth(cairo_t* cr, const CInks& k, bool bVertical)
{
    cairo_rectangle(cr, 2.5, 2.5, 11, 11);
    Stroke(cr, k.fore, 1);
    if (bVertical) {
        cairo_rectangle(cr, 2, 2, 12, 3);
        cairo_rectangle(cr, 2, 11, 12, 3);
    } else {
        cairo_rectangle(cr, 2, 2, 3, 12);
        cairo_rectangle(cr, 11, 2, 3, 12);
    }
    Fill(cr, k.accent);
}
void DrawHorizontalWidth(cairo_t* cr, const CInks& k) { DrawFrameWidth(cr, k, false); }
void DrawVerticalWidth(cairo_t* cr, const CInks& k) { DrawFrameWidth(cr, k, true); }

// Two squares, the shadow behind and offset.
void DrawOffsetSquares(cairo_t* cr, const CInks& k)
{
    cairo_rectangle(cr, 5, 5, 9, 9);
    Fill(cr, k.accent);
    cairo_rectangle(cr, 2, 2, 9, 9);
    Fill(cr, k.fore);
}

// A square fading out into a soft rim.
void DrawGlow(cairo_t* cr, const CInks& k)
{
    cairo_pattern_t* glow = cairo_pattern_create_radial(8, 8, 2, 8, 8, 8);
    cairo_pattern_add_color_stop_rgba(glow, 0, k.accent.r, k.accent.g, k.accent.b, 1);
    cairo_pattern_add_color_stop_rgba(glow, 1, k.accent.r, k.accent.g, k.accent.b, 0);
    cairo_rectangle(cr, 0, 0, 16, 16);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_rectangle(cr, 5, 5, 6, 6);
    Fill(cr, k.fore);
}

// An angle: two rays from a corner and the arc between them.
void DrawAngle(cairo_t* cr, const CInks& k)
{
    Line(cr, 2, 14, 15, 14, k.fore, 1.6);
    Line(cr, 2, 14, 11, 3, k.fore, 1.6);
    cairo_arc_negative(cr, 2, 14, 8, 0, -std::atan2(11.0, 9.0));
    Stroke(cr, k.accent, 1.4);
}

// A rounded square with the letter R.
void DrawRoundness(cairo_t* cr, const CInks& k)
{
    RoundedRectPath(cr, 1.5, 1.5, 13, 13, 4);
    Stroke(cr, k.fore, 1.4);
    cairo_move_to(cr, 6, 12);
    cairo_line_to(cr, 6, 4);
    cairo_line_to(cr, 9, 4);
    cairo_arc(cr, 9, 6, 2, -0.5 * M_PI, 0.5 * M_PI);
    cairo_line_to(cr, 6, 8);
    cairo_move_to(cr, 8.5, 8);
    cairo_line_to(cr, 11, 12);
    Stroke(cr, k.accent, 1.4);
}

constexpr int W = 16;

const CPicture s_decoratePictures[] = {
    {21502, W, W, DrawPencil, &s_normal, false},
    {21503, W, W, DrawOffsetSquares, &s_normal, false},
    {21504, W, W, DrawGlow, &s_normal, false},
    {21505, W, W, DrawAngle, &s_normal, false},
    {21506, W, W, DrawAngle, &s_disabled, false},
    {21507, W, W, DrawWidth, &s_normal, false},
    {21508, W, W, DrawHeight, &s_normal, false},
    {21509, W, W, DrawRoundness, &s_normal, false},
    {21510, W, W, DrawHorizontalWidth, &s_normal, false},
    {21511, W, W, DrawVerticalWidth, &s_normal, false},
};

} // namespace

const CPicture* DecoratePictures(size_t* pnCount)
{
    *pnCount = std::size(s_decoratePictures);
    return s_decoratePictures;
}
