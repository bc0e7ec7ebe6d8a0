// The style pane's buttons with their dimmed twins, 16 by 16 on a clear
// background: the hue conversion's colour wheel, the colour clipboard's
// swatch copied and pasted, the decoration clipboard's framed square copied
// and pasted, and all decorations removed.

#include "PictureKit.h"

#include <cmath>
#include <iterator>

namespace {

// Two overlapping sheets, the front one holding what is copied.
void Sheets(cairo_t* cr, const CInks& k)
{
    cairo_rectangle(cr, 5.5, 1.5, 9, 10);
    Stroke(cr, k.fore, 1);
    cairo_rectangle(cr, 1.5, 4.5, 9, 10);
    Stroke(cr, k.fore, 1);
}

// A clipboard: its board and clip, with room for what is pasted.
void Clipboard(cairo_t* cr, const CInks& k)
{
    RoundedRectPath(cr, 2.5, 2.5, 11, 12.5, 1.5);
    Stroke(cr, k.fore, 1);
    cairo_rectangle(cr, 5.5, 1, 5, 3);
    Fill(cr, k.fore);
}

// A square inside a frame, as a decoration stands round the face.
void FramedSquare(cairo_t* cr, const CInks& k, double x, double y, double s)
{
    cairo_rectangle(cr, x + 0.5, y + 0.5, s - 1, s - 1);
    Stroke(cr, k.accent, 1.4);
    cairo_rectangle(cr, x + 2.5, y + 2.5, s - 5, s - 5);
    Fill(cr, k.light);
}

void DrawHueWheel(cairo_t* cr, const CInks& k)
{
    // Six sectors in the two inks, lighter and darker in turn.
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, 8, 8);
        cairo_arc(cr, 8, 8, 6.5, i * M_PI / 3, (i + 1) * M_PI / 3);
        cairo_close_path(cr);
        Fill(cr, i % 2 == 0 ? k.accent : k.fore);
    }
    cairo_arc(cr, 8, 8, 2.5, 0, 2 * M_PI);
    Cut(cr);
}

void DrawCopyColor(cairo_t* cr, const CInks& k)
{
    Sheets(cr, k);
    cairo_rectangle(cr, 3, 6, 6, 7);
    Fill(cr, k.accent);
}

void DrawPasteColor(cairo_t* cr, const CInks& k)
{
    Clipboard(cr, k);
    cairo_rectangle(cr, 5, 6, 6, 7);
    Fill(cr, k.accent);
}

void DrawCopyDecorate(cairo_t* cr, const CInks& k)
{
    Sheets(cr, k);
    FramedSquare(cr, k, 2.5, 5.5, 7);
}

void DrawPasteDecorate(cairo_t* cr, const CInks& k)
{
    Clipboard(cr, k);
    FramedSquare(cr, k, 4.5, 5.5, 7);
}

void DrawClearDecorates(cairo_t* cr, const CInks& k)
{
    FramedSquare(cr, k, 1, 1, 11);
    Line(cr, 9, 9, 15, 15, k.fore, 1.8);
    Line(cr, 15, 9, 9, 15, k.fore, 1.8);
}

constexpr int W = 16;

#define KW_STYLE_PAIR(id, fn) {id, W, W, fn, &s_normal, false}, {id + 1, W, W, fn, &s_disabled, false}

const CPicture s_stylePanePictures[] = {
    KW_STYLE_PAIR(21431, DrawHueWheel),      KW_STYLE_PAIR(21535, DrawCopyColor),
    KW_STYLE_PAIR(21537, DrawPasteColor),    KW_STYLE_PAIR(21541, DrawCopyDecorate),
    KW_STYLE_PAIR(21543, DrawPasteDecorate), KW_STYLE_PAIR(21415, DrawClearDecorates),
};

#undef KW_STYLE_PAIR

} // namespace

const CPicture* StylePanePictures(size_t* pnCount)
{
    *pnCount = std::size(s_stylePanePictures);
    return s_stylePanePictures;
}
