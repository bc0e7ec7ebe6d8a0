// The pictures of the layer step timeline, 26 by 20 on a clear background:
// how a take starts (the operator's key, or a stopwatch whose hand and
// face tell the automatic kinds apart) and the transition marks (an arrow
// down to plane 2 or up to plane 1, crossed out in red where the other
// plane does not stay).

#include "PictureKit.h"

#include <cmath>
#include <iterator>

namespace {

const CRgb s_light = Rgb(226, 226, 226);
const CRgb s_dark = Rgb(60, 60, 60);
const CRgb s_red = Rgb(230, 40, 40);
const CRgb s_yellow = Rgb(250, 210, 40);
const CRgb s_blue = Rgb(80, 140, 230);

void Keyboard(cairo_t* cr, const CInks&)
{
    RoundedRectPath(cr, 2, 5, 22, 11, 2);
    Fill(cr, s_light);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 5; ++col) {
            cairo_rectangle(cr, 4 + col * 4, 7 + row * 3.5, 2.5, 2);
            Fill(cr, s_dark);
        }
}

void Stopwatch(cairo_t* cr, const CRgb& face, const CRgb& hand)
{
    cairo_rectangle(cr, 11.5, 1, 3, 2.5);
    Fill(cr, s_light);
    cairo_arc(cr, 13, 11.5, 7.5, 0, 2 * M_PI);
    Fill(cr, s_light);
    cairo_arc(cr, 13, 11.5, 6, 0, 2 * M_PI);
    Fill(cr, face);
    Line(cr, 13, 11.5, 16.5, 7, hand, 1.8);
}

void StopwatchRed(cairo_t* cr, const CInks&) { Stopwatch(cr, Rgb(250, 250, 250), s_red); }
void StopwatchYellow(cairo_t* cr, const CInks&) { Stopwatch(cr, s_dark, s_yellow); }
void StopwatchBlue(cairo_t* cr, const CInks&) { Stopwatch(cr, s_blue, Rgb(250, 250, 250)); }

void UpDown(cairo_t* cr, bool bDown, bool bCrossed)
{
    const double y0 = bDown ? 2 : 18, y1 = bDown ? 18 : 2, s = bDown ? -1 : 1;
    Line(cr, 13, y0, 13, y1 + 5 * s, s_light, 3);
    Polygon(cr, {13, y1, 7, y1 + 7 * s, 19, y1 + 7 * s});
    Fill(cr, s_light);
    if (bCrossed) {
        Line(cr, 5, 3, 21, 17, s_red, 2.2);
        Line(cr, 5, 17, 21, 3, s_red, 2.2);
    }
}

void Down(cairo_t* cr, const CInks&) { UpDown(cr, true, false); }
void DownCrossed(cairo_t* cr, const CInks&) { UpDown(cr, true, true); }
void Up(cairo_t* cr, const CInks&) { UpDown(cr, false, false); }
void UpCrossed(cairo_t* cr, const CInks&) { UpDown(cr, false, true); }

constexpr int W = 26, H = 20;

const CPicture s_stepPictures[] = {
    {21381, W, H, Keyboard, &s_normal, false},
    {21382, W, H, StopwatchRed, &s_normal, false},
    {21383, W, H, StopwatchYellow, &s_normal, false},
    {21384, W, H, StopwatchBlue, &s_normal, false},
    {20753, W, H, Down, &s_normal, false},
    {20754, W, H, DownCrossed, &s_normal, false},
    {20755, W, H, Up, &s_normal, false},
    {20756, W, H, UpCrossed, &s_normal, false},
};

} // namespace

const CPicture* StepPictures(size_t* pnCount)
{
    *pnCount = std::size(s_stepPictures);
    return s_stepPictures;
}
