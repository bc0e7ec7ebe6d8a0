// The arrow pad's buttons, 20 by 20 on a clear background: one arrow for
// the small step, two stacked heads for the large one, in the four
// directions.

#include "PictureKit.h"

#include <iterator>

namespace {

// One head pointing up, its tip at y, drawn in the picture's frame turned
// by nQuarter quarter turns clockwise about the centre.
void Head(cairo_t* cr, const CRgb& c, double y, int nQuarter)
{
    cairo_save(cr);
    cairo_translate(cr, 10, 10);
    cairo_rotate(cr, nQuarter * M_PI / 2);
    cairo_translate(cr, -10, -10);
    Polygon(cr, {10, y, 17, y + 7, 13, y + 7, 10, y + 4, 7, y + 7, 3, y + 7});
    Fill(cr, c);
    cairo_restore(cr);
}

// A whole arrow, head and shaft, pointing up before the turn.
void Single(cairo_t* cr, const CInks& k, int nQuarter)
{
    cairo_save(cr);
    cairo_translate(cr, 10, 10);
    cairo_rotate(cr, nQuarter * M_PI / 2);
    cairo_translate(cr, -10, -10);
    Polygon(cr, {10, 3, 17, 10, 12.5, 10, 12.5, 17, 7.5, 17, 7.5, 10, 3, 10});
    Fill(cr, k.fore);
    cairo_restore(cr);
}

void Double(cairo_t* cr, const CInks& k, int nQuarter)
{
    Head(cr, k.fore, 3, nQuarter);
    Head(cr, k.accent, 10, nQuarter);
}

void Up(cairo_t* cr, const CInks& k) { Single(cr, k, 0); }
void Right(cairo_t* cr, const CInks& k) { Single(cr, k, 1); }
void Down(cairo_t* cr, const CInks& k) { Single(cr, k, 2); }
void Left(cairo_t* cr, const CInks& k) { Single(cr, k, 3); }
void Up2(cairo_t* cr, const CInks& k) { Double(cr, k, 0); }
void Right2(cairo_t* cr, const CInks& k) { Double(cr, k, 1); }
void Down2(cairo_t* cr, const CInks& k) { Double(cr, k, 2); }
void Left2(cairo_t* cr, const CInks& k) { Double(cr, k, 3); }

constexpr int W = 20, H = 20;

const CPicture s_arrowPictures[] = {
    {21373, W, H, Up, &s_normal, false},    {21374, W, H, Down, &s_normal, false},
    {21375, W, H, Left, &s_normal, false},  {21376, W, H, Right, &s_normal, false},
    {21377, W, H, Up2, &s_normal, false},   {21378, W, H, Down2, &s_normal, false},
    {21379, W, H, Left2, &s_normal, false}, {21380, W, H, Right2, &s_normal, false},
};

} // namespace

const CPicture* ArrowPadPictures(size_t* pnCount)
{
    *pnCount = std::size(s_arrowPictures);
    return s_arrowPictures;
}
