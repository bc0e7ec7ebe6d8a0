// The palette pages' lock marks: a padlock, bright for a locked cell and
// dim for a cell of a locked or unreadable page; and the page tabs' icons.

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

// The page tabs' strip: for each list (common, programme, personal, told
// apart by the colour of the sheet) six page kinds, each unlocked and then
// with a small padlock.
void DrawPageTabStrip(cairo_t* cr, const CInks& k)
{
    const CRgb sheets[3] = {Rgb(200, 200, 200), Rgb(120, 190, 250), Rgb(250, 190, 110)};
    for (int nGroup = 0; nGroup < 3; ++nGroup)
        for (int nType = 0; nType < 6; ++nType)
            for (int nLock = 0; nLock < 2; ++nLock) {
                cairo_save(cr);
                cairo_translate(cr, 20.0 * (12 * nGroup + 2 * nType + nLock), 0);
                // The sheet, with a mark per kind.
                cairo_rectangle(cr, 3, 2, 12, 16);
                Fill(cr, sheets[nGroup]);
                const CRgb mark = Rgb(40, 40, 40);
                switch (nType) {
                case 0: break;
                case 1: Line(cr, 5, 6, 13, 6, mark, 1.5); break;
                case 2: cairo_arc(cr, 9, 10, 3, 0, 2 * M_PI); Fill(cr, mark); break;
                case 3: cairo_rectangle(cr, 6, 7, 6, 6); Fill(cr, mark); break;
                case 4: Polygon(cr, {9, 6, 13, 14, 5, 14}); Fill(cr, mark); break;
                default: Line(cr, 5, 6, 13, 14, mark, 1.5); Line(cr, 13, 6, 5, 14, mark, 1.5); break;
                }
                if (nLock == 1) {
                    cairo_new_path(cr);
                    cairo_arc(cr, 15, 12, 2.5, M_PI, 2 * M_PI);
                    Stroke(cr, k.fore, 1.5);
                    cairo_rectangle(cr, 11.5, 12, 7, 6);
                    Fill(cr, k.accent);
                }
                cairo_restore(cr);
            }
}

const CPicture s_stylePalettePictures[] = {
    {21471, 20, 20, DrawPadlock, &s_normal, false},
    {21472, 20, 20, DrawPadlock, &s_disabled, false},
    {20482, 720, 20, DrawPageTabStrip, &s_normal, false},
};

} // namespace

const CPicture* StylePalettePictures(size_t* pnCount)
{
    *pnCount = std::size(s_stylePalettePictures);
    return s_stylePalettePictures;
}
