// The still export dialog's view and zoom buttons, 16 by 16: the area mark,
// zoom in and out, actual size and fit.

#include "PictureKit.h"

#include <iterator>

namespace {

// Draws small vector pictures with cairo and lists them in a constant table by picture id. Each
// draw function stands there twice, once with the normal and once with the disabled inks, so it
// takes its colours from the inks it is handed. ExportPictures hands out the table and its length.
void DrawMarkArea(cairo_t* cr, const CInks& k)
{
    cairo_rectangle(cr, 2, 3, 12, 10);
    cairo_set_source_rgba(cr, 0, k.accent.g, 0, 0.5);
    cairo_fill(cr);
    const double dashes[] = {2, 1};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_rectangle(cr, 2.5, 3.5, 11, 9);
    Stroke(cr, k.fore, 1);
}

// The tool bar's lenses drawn at 16 by 16.
void DrawZoomIn(cairo_t* cr, const CInks& k)
{
    // Scaling comes first, as it only acts on what is drawn later: 20 units become 16 pixels.
    cairo_scale(cr, 0.8, 0.8);
    DrawToolBarZoomIn(cr, k);
}

void DrawZoomOut(cairo_t* cr, const CInks& k)
{
    cairo_scale(cr, 0.8, 0.8);
    DrawToolBarZoomOut(cr, k);
}

void DrawActualSize(cairo_t* cr, const CInks& k)
{
    Line(cr, 2.5, 4, 2.5, 12, k.fore, 1.5);
    for (double x : {7.0, 12.0}) {
        cairo_save(cr);
        cairo_translate(cr, x, 8);
        cairo_scale(cr, 2, 4);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The path outlives the restore, so the ellipse keeps its 2 by 4 radii while the pen is no
        // longer stretched.
        cairo_restore(cr);
        Stroke(cr, k.fore, 1.5);
    }
}

void DrawFit(cairo_t* cr, const CInks& k)
{
    // Edges at 1.5 and 14.5 let the 1 wide line fill whole pixels.
    cairo_rectangle(cr, 1.5, 1.5, 13, 13);
    Stroke(cr, k.fore, 1);
    // Four corners pointing outwards.
    Polygon(cr, {3, 3, 7, 3, 3, 7});
    Fill(cr, k.accent);
    Polygon(cr, {13, 3, 13, 7, 9, 3});
    Fill(cr, k.accent);
    Polygon(cr, {3, 13, 3, 9, 7, 13});
    Fill(cr, k.accent);
    Polygon(cr, {13, 13, 9, 13, 13, 9});
    Fill(cr, k.accent);
}

constexpr int W = 16, H = 16;

const CPicture s_exportPictures[] = {
    {21385, W, H, DrawMarkArea, &s_normal, false},   {21386, W, H, DrawMarkArea, &s_disabled, false},
    {21389, W, H, DrawFit, &s_normal, false},        {21390, W, H, DrawFit, &s_disabled, false},
    {21391, W, H, DrawZoomIn, &s_normal, false},     {21392, W, H, DrawZoomIn, &s_disabled, false},
    {21393, W, H, DrawZoomOut, &s_normal, false},    {21394, W, H, DrawZoomOut, &s_disabled, false},
    {21395, W, H, DrawActualSize, &s_normal, false}, {21396, W, H, DrawActualSize, &s_disabled, false},
};

} // namespace

// pnCount must not be null; the table is static, so callers never free it.
const CPicture* ExportPictures(size_t* pnCount)
{
    *pnCount = std::size(s_exportPictures);
    return s_exportPictures;
}
