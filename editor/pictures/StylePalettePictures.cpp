// The palette pages' lock marks: a padlock, bright for a locked cell and
// dim for a cell of a locked or unreadable page.

#include "PictureKit.h"

#include <iterator>

namespace {

void DrawPadlock(cairo_t* cr, const CInks& k)
{
    // The shackle, then the body over its feet.
    cairo_new_path(cr);
    cairo_arc(cr, 10, 8, 4, M_PI, 2 * M_PI);
    cairo_set_source_rgb(cr, k.fore.r, k.fore.g, k.fore.b);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Line(cr, 6, 8, 6, 10, k.fore, 2);
    Line(cr, 14, 8, 14, 10, k.fore, 2);
    cairo_rectangle(cr, 4, 10, 12, 8);
    Fill(cr, k.fore);
    cairo_rectangle(cr, 9, 12, 2, 4);
    Fill(cr, k.accent);
}

const CPicture s_stylePalettePictures[] = {
    {21471, 20, 20, DrawPadlock, &s_normal, false},
    {21472, 20, 20, DrawPadlock, &s_disabled, false},
};

} // namespace

const CPicture* StylePalettePictures(size_t* pnCount)
{
    *pnCount = std::size(s_stylePalettePictures);
    return s_stylePalettePictures;
}
