// The preview monitor's pictures: the dark frame around the picture in
// corners and stretched edges, the button-row panel below it, the side-panel
// arrows, the program's icon, and the two scope scales at the picture's
// full 1920 by 1080 (drawn top row first; the monitor turns them over).

#include "PictureKit.h"

#include <cmath>
#include <iterator>

namespace {

constexpr int FW = 28, FH = 26, PH = 97, AR = 14;

// The frame's face and the lighter line that rims the picture's opening;
// the button row's face is the colour its labels and buttons sit on.
const CRgb s_frame = Rgb(35, 35, 35);
const CRgb s_rim = Rgb(72, 72, 72);
const CRgb s_arrowInk = Rgb(200, 200, 200);
const CRgb s_scale = Rgb(160, 160, 160);

constexpr double kRadius = 6;

void FillFrame(cairo_t* cr, double x, double y, double w, double h)
{
    cairo_rectangle(cr, x, y, w, h);
    Fill(cr, s_frame);
}

// The outer corner rounded at (cx, cy), the frame filling the rest.
void RoundedCorner(cairo_t* cr, int w, int h, bool bRight, bool bBottom)
{
    const double cx = bRight ? w - kRadius : kRadius, cy = bBottom ? h - kRadius : kRadius;
    cairo_rectangle(cr, 0, 0, w, h);
    Fill(cr, s_frame);
    // Cut the square outside the arc away, down to the window's grey.
    const double x0 = bRight ? w - kRadius : 0, y0 = bBottom ? h - kRadius : 0;
    cairo_rectangle(cr, x0, y0, kRadius, kRadius);
    Cut(cr);
    cairo_arc(cr, cx, cy, kRadius, 0, 2 * M_PI);
    Fill(cr, s_frame);
}

// The rim along the opening, one pixel inside the frame's inner edge.
void RimLine(cairo_t* cr, double x0, double y0, double x1, double y1) { Line(cr, x0, y0, x1, y1, s_rim, 1); }

void DrawTopLeft(cairo_t* cr, const CInks&)
{
    RoundedCorner(cr, FW, FH, false, false);
    RimLine(cr, FW - 0.5, FH - 0.5, FW, FH - 0.5);
}
void DrawTopRight(cairo_t* cr, const CInks&)
{
    RoundedCorner(cr, FW, FH, true, false);
    RimLine(cr, 0, FH - 0.5, 0.5, FH - 0.5);
}
void DrawBottomLeft(cairo_t* cr, const CInks&)
{
    FillFrame(cr, 0, 0, FW, FH);
    RimLine(cr, FW - 0.5, 0, FW - 0.5, 0.5);
}
void DrawBottomRight(cairo_t* cr, const CInks&)
{
    FillFrame(cr, 0, 0, FW, FH);
    RimLine(cr, 0.5, 0, 0.5, 0.5);
}
void DrawTopEdge(cairo_t* cr, const CInks&)
{
    FillFrame(cr, 0, 0, FW, FH);
    RimLine(cr, 0, FH - 0.5, FW, FH - 0.5);
}
void DrawBottomEdge(cairo_t* cr, const CInks&)
{
    FillFrame(cr, 0, 0, FW, FH);
    RimLine(cr, 0, 0.5, FW, 0.5);
}
void DrawLeftEdge(cairo_t* cr, const CInks&)
{
    FillFrame(cr, 0, 0, FW, FH);
    RimLine(cr, FW - 0.5, 0, FW - 0.5, FH);
}
void DrawRightEdge(cairo_t* cr, const CInks&)
{
    FillFrame(cr, 0, 0, FW, FH);
    RimLine(cr, 0.5, 0, 0.5, FH);
}

// The button row continues the frame and rounds off at the bottom.
void DrawPanelLeft(cairo_t* cr, const CInks&) { RoundedCorner(cr, FW, PH, false, true); }
void DrawPanelMiddle(cairo_t* cr, const CInks&) { FillFrame(cr, 0, 0, FW, PH); }
void DrawPanelRight(cairo_t* cr, const CInks&) { RoundedCorner(cr, FW, PH, true, true); }

// The side-panel arrows: the base on one side, the tip on the other.
void DrawArrowRight(cairo_t* cr, const CInks&)
{
    Polygon(cr, {3, 2, 11, 7, 3, 12});
    Fill(cr, s_arrowInk);
}
void DrawArrowLeft(cairo_t* cr, const CInks&)
{
    Polygon(cr, {11, 2, 3, 7, 11, 12});
    Fill(cr, s_arrowInk);
}

// The icon: a monitor with a picture playing on it.
void DrawIcon(cairo_t* cr, const CInks&)
{
    RoundedRectPath(cr, 2.5, 4.5, 27, 19, 2);
    cairo_set_source_rgb(cr, s_frame.r, s_frame.g, s_frame.b);
    cairo_fill_preserve(cr);
    Stroke(cr, Rgb(150, 150, 150), 1);
    cairo_rectangle(cr, 5, 7, 22, 14);
    Fill(cr, Rgb(40, 70, 120));
    Polygon(cr, {13, 10, 20, 14, 13, 18});
    Fill(cr, Rgb(120, 210, 120));
    cairo_rectangle(cr, 14, 24, 4, 3);
    cairo_rectangle(cr, 9, 27, 14, 2);
    Fill(cr, Rgb(150, 150, 150));
}

constexpr int GW = 1920, GH = 1080;

void SetScale(cairo_t* cr, double dAlpha)
{
    cairo_set_source_rgba(cr, s_scale.r, s_scale.g, s_scale.b, dAlpha);
}

// The waveform scale: a level line every tenth from 0 at the bottom to 100
// at the top, and the dimmer set-up line at 7.5 near the black.
void DrawWaveformScale(cairo_t* cr, const CInks&)
{
    auto levelY = [](double dLevel) { return std::floor((GH - 1) * (1 - dLevel / 100)) + 0.5; };
    SetScale(cr, 0.75);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i <= 10; ++i) {
        cairo_move_to(cr, 0, levelY(i * 10));
        cairo_line_to(cr, GW, levelY(i * 10));
    }
    cairo_stroke(cr);
    SetScale(cr, 0.45);
    const double dashes[] = {12, 8};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_move_to(cr, 0, levelY(7.5));
    cairo_line_to(cr, GW, levelY(7.5));
    cairo_stroke(cr);
}

// The vector scale: the axes, the full ring and the six colour targets'
// boxes at three quarters of the ring at their hue angles. The scope shows
// the 16:9 scale in a square, so it is drawn stretched by 16:9: shown, the
// ring is round and the targets stand at their true angles.
void DrawVectorScale(cairo_t* cr, const CInks&)
{
    cairo_scale(cr, double(GW) / double(GH), 1.0);
    const double cx = GH / 2.0, cy = GH / 2.0, r = GH / 2.0 - 2;
    SetScale(cr, 0.75);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, cx - r, cy + 0.5);
    cairo_line_to(cr, cx + r, cy + 0.5);
    cairo_move_to(cr, cx + 0.5, cy - r);
    cairo_line_to(cr, cx + 0.5, cy + r);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_stroke(cr);
    // R, Mg, B, Cy, G, Yl counter-clockwise from the right-hand axis.
    for (double dDegrees : {103.0, 61.0, 347.0, 283.0, 241.0, 167.0}) {
        const double a = dDegrees * M_PI / 180, tx = cx + 0.75 * r * std::cos(a), ty = cy - 0.75 * r * std::sin(a);
        cairo_rectangle(cr, tx - 24, ty - 24, 48, 48);
    }
    cairo_stroke(cr);
}

const CPicture s_monitorPictures[] = {
    {128, 32, 32, DrawIcon, &s_normal, false},
    {505, FW, PH, DrawPanelMiddle, &s_normal, false},
    {506, FW, PH, DrawPanelLeft, &s_normal, false},
    {507, FW, PH, DrawPanelRight, &s_normal, false},
    {508, FW, FH, DrawBottomEdge, &s_normal, false},
    {509, FW, FH, DrawBottomLeft, &s_normal, false},
    {510, FW, FH, DrawBottomRight, &s_normal, false},
    {511, FW, FH, DrawLeftEdge, &s_normal, false},
    {512, FW, FH, DrawRightEdge, &s_normal, false},
    {513, FW, FH, DrawTopEdge, &s_normal, false},
    {514, FW, FH, DrawTopLeft, &s_normal, false},
    {515, FW, FH, DrawTopRight, &s_normal, false},
    {527, AR, AR, DrawArrowRight, &s_normal, false},
    {528, AR, AR, DrawArrowLeft, &s_normal, false},
    {529, GW, GH, DrawWaveformScale, &s_normal, false},
    {530, GW, GH, DrawVectorScale, &s_normal, false},
};

} // namespace

const CPicture* MonitorPictures(size_t* pnCount)
{
    *pnCount = std::size(s_monitorPictures);
    return s_monitorPictures;
}
