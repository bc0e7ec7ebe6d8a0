// The preview dialogs' play buttons, 56 by 28, each in four states:
// normal, pressed, focused and disabled. TOP a bar with a back arrow,
// TAKE a play arrow, STOP a square, CLEAR a cross.

#include "PictureKit.h"

#include <iterator>

namespace {

constexpr int W = 56, H = 28;

enum class EState { Normal, Pressed, Focused, Disabled };

// The face of the button in its state; the symbol is drawn on top.
void DrawFace(cairo_t* cr, EState state)
{
    const CRgb face = state == EState::Pressed ? Rgb(58, 58, 58) : state == EState::Disabled ? Rgb(80, 80, 80)
                                                                                             : Rgb(72, 72, 72);
    RoundedRectPath(cr, 0.5, 0.5, W - 1, H - 1, 4);
    cairo_set_source_rgb(cr, face.r, face.g, face.b);
    cairo_fill_preserve(cr);
    const CRgb edge = state == EState::Focused ? s_normal.accent : state == EState::Disabled ? Rgb(96, 96, 96)
                                                                                            : Rgb(140, 140, 140);
    Stroke(cr, edge, state == EState::Focused ? 2 : 1);
    if (state == EState::Pressed) cairo_translate(cr, 1, 1);
}

CRgb SymbolInk(EState state) { return state == EState::Disabled ? s_disabled.fore : s_normal.light; }

void DrawTopSymbol(cairo_t* cr, EState state)
{
    DrawFace(cr, state);
    const CRgb ink = SymbolInk(state);
    cairo_rectangle(cr, 19, 8, 3, 12);
    Fill(cr, ink);
    Polygon(cr, {23, 14, 35, 7, 35, 21});
    Fill(cr, ink);
}

void DrawTakeSymbol(cairo_t* cr, EState state)
{
    DrawFace(cr, state);
    Polygon(cr, {22, 7, 36, 14, 22, 21});
    Fill(cr, state == EState::Disabled ? s_disabled.fore : Rgb(120, 210, 120));
}

void DrawStopSymbol(cairo_t* cr, EState state)
{
    DrawFace(cr, state);
    cairo_rectangle(cr, 22, 8, 12, 12);
    Fill(cr, state == EState::Disabled ? s_disabled.fore : Rgb(230, 120, 110));
}

void DrawClearSymbol(cairo_t* cr, EState state)
{
    DrawFace(cr, state);
    const CRgb ink = SymbolInk(state);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Line(cr, 22, 8, 34, 20, ink, 2.5);
    Line(cr, 34, 8, 22, 20, ink, 2.5);
}

// CPicture draws with inks; the state rides on the ink set chosen.
const CInks s_pressedInks = s_normal;
const CInks s_focusedInks = s_normal;

EState StateOf(const CInks& k)
{
    if (&k == &s_pressedInks) return EState::Pressed;
    if (&k == &s_focusedInks) return EState::Focused;
    if (&k == &s_disabled) return EState::Disabled;
    return EState::Normal;
}

void DrawTop(cairo_t* cr, const CInks& k) { DrawTopSymbol(cr, StateOf(k)); }
void DrawTake(cairo_t* cr, const CInks& k) { DrawTakeSymbol(cr, StateOf(k)); }
void DrawStop(cairo_t* cr, const CInks& k) { DrawStopSymbol(cr, StateOf(k)); }
void DrawClear(cairo_t* cr, const CInks& k) { DrawClearSymbol(cr, StateOf(k)); }

const CPicture s_previewPictures[] = {
    {20497, W, H, DrawClear, &s_normal, false},    {20498, W, H, DrawClear, &s_pressedInks, false},
    {20499, W, H, DrawClear, &s_focusedInks, false}, {20500, W, H, DrawClear, &s_disabled, false},
    {20501, W, H, DrawStop, &s_disabled, false},   {20502, W, H, DrawStop, &s_normal, false},
    {20503, W, H, DrawStop, &s_pressedInks, false}, {20504, W, H, DrawStop, &s_focusedInks, false},
    {20505, W, H, DrawTake, &s_disabled, false},   {20506, W, H, DrawTake, &s_normal, false},
    {20507, W, H, DrawTake, &s_pressedInks, false}, {20508, W, H, DrawTake, &s_focusedInks, false},
    {20509, W, H, DrawTop, &s_disabled, false},    {20510, W, H, DrawTop, &s_normal, false},
    {20511, W, H, DrawTop, &s_pressedInks, false}, {20512, W, H, DrawTop, &s_focusedInks, false},
};

} // namespace

const CPicture* PreviewPictures(size_t* pnCount)
{
    *pnCount = std::size(s_previewPictures);
    return s_previewPictures;
}
