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

// The object palette's page tabs: a strip of 36 icons of 20 x 20, twelve
// per list (common pages diamonds, programme pages circles, personal pages
// squares), two per page type (grey, blue, red, yellow, green, purple): the
// filled form for an open page, the outlined form for a locked one.
void DrawObjectPaletteTabs(cairo_t* cr, const CInks& k)
{
    (void)k;
    const CRgb types[6] = {Rgb(160, 160, 160), Rgb(70, 130, 230), Rgb(220, 60, 60),
                           Rgb(230, 200, 50),  Rgb(70, 190, 90),  Rgb(160, 90, 210)};
    for (int i = 0; i < 36; ++i) {
        const int nBank = i / 12, nType = (i % 12) / 2;
        const bool bLocked = i % 2 == 1;
        const double x = i * 20 + 10, y = 10;
        cairo_new_path(cr);
        if (nBank == 0) {
            cairo_move_to(cr, x, y - 7);
            cairo_line_to(cr, x + 7, y);
            cairo_line_to(cr, x, y + 7);
            cairo_line_to(cr, x - 7, y);
            cairo_close_path(cr);
        } else if (nBank == 1) {
            cairo_arc(cr, x, y, 6.5, 0, 2 * M_PI);
        } else {
            cairo_rectangle(cr, x - 6, y - 6, 12, 12);
        }
        const CRgb& c = types[nType];
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        if (bLocked) {
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    }
}

const CPicture s_stylePalettePictures[] = {
    {21471, 20, 20, DrawPadlock, &s_normal, false},
    {21472, 20, 20, DrawPadlock, &s_disabled, false},
    {20482, 720, 20, DrawObjectPaletteTabs, &s_normal, false},
};

} // namespace

const CPicture* StylePalettePictures(size_t* pnCount)
{
    *pnCount = std::size(s_stylePalettePictures);
    return s_stylePalettePictures;
}
