// The preview dialogs' play buttons, 56 by 28, each in four states:
// normal, pressed, focused and disabled. TOP a bar with a back arrow,
// TAKE a play arrow, STOP a square, CLEAR a cross; the output program's
// preview adds PAUSE two bars, START a bar and a play arrow, CHANGE a
// picture and RESET a black square.

#include "PictureKit.h"

#include <iterator>

namespace {

// Draws eight button symbols in four states each and lists them in one table for PreviewPictures
// to hand out. A picture record gives its drawing just a set of inks, so the state travels as the
// address of that set: the table picks the set, a small wrapper turns its address back into an
// EState, and the symbol drawing works from the state. A symbol first paints the button's face,
// which also shifts the origin when pressed, and then lays its own shape on top.
constexpr int W = 56, H = 28;

enum class EState { Normal, Pressed, Focused, Disabled };

// The face of the button in its state; the symbol is drawn on top.
void DrawFace(cairo_t* cr, EState state)
{
    // A focused button keeps the normal face; its edge alone sets it apart.
    const CRgb face = state == EState::Pressed ? Rgb(58, 58, 58) : state == EState::Disabled ? Rgb(80, 80, 80)
                                                                                             : Rgb(72, 72, 72);
    // The outline runs from 0.5 to 55.5 across and from 0.5 to 27.5 down, so a stroke 1 wide
    // covers whole pixels at the picture's border. The focused stroke of 2 reaches half a unit
    // past it.
    RoundedRectPath(cr, 0.5, 0.5, W - 1, H - 1, 4);
    cairo_set_source_rgb(cr, face.r, face.g, face.b);
    // The path has to survive the fill, because Stroke below draws the edge along it.
    cairo_fill_preserve(cr);
    const CRgb edge = state == EState::Focused ? s_normal.accent : state == EState::Disabled ? Rgb(96, 96, 96)
                                                                                            : Rgb(140, 140, 140);
    Stroke(cr, edge, state == EState::Focused ? 2 : 1);
    // Moves what the symbol draws next by one right and down, while the face is already in place.
    // Nothing here undoes the shift, so the next picture must start with a transform of its own.
    if (state == EState::Pressed) cairo_translate(cr, 1, 1);
}

// Takes the ink from the shared sets by state, since the symbol drawings are no longer given the
// set they were called with.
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
    // The green gives way to grey when disabled; SymbolInk would give the light ink in the other
    // three states.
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
    // Line sets colour and width but not the cap, so both strokes get round ends from this one
    // call.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Line(cr, 22, 8, 34, 20, ink, 2.5);
    Line(cr, 34, 8, 22, 20, ink, 2.5);
}

void DrawPauseSymbol(cairo_t* cr, EState state)
{
    DrawFace(cr, state);
    const CRgb ink = SymbolInk(state);
    cairo_rectangle(cr, 22, 8, 4, 12);
    cairo_rectangle(cr, 30, 8, 4, 12);
    Fill(cr, ink);
}

void DrawStartSymbol(cairo_t* cr, EState state)
{
    DrawFace(cr, state);
    const CRgb ink = SymbolInk(state);
    cairo_rectangle(cr, 20, 8, 3, 12);
    Fill(cr, ink);
    Polygon(cr, {26, 7, 37, 14, 26, 21});
    Fill(cr, state == EState::Disabled ? s_disabled.fore : Rgb(120, 210, 120));
}

void DrawChangeSymbol(cairo_t* cr, EState state)
{
    DrawFace(cr, state);
    const CRgb ink = SymbolInk(state);
    cairo_rectangle(cr, 19.5, 7.5, 17, 13);
    Stroke(cr, ink, 1.5);
    Polygon(cr, {21, 19, 26, 13, 29, 16, 31, 14, 35, 19});
    Fill(cr, ink);
}

void DrawResetSymbol(cairo_t* cr, EState state)
{
    DrawFace(cr, state);
    cairo_rectangle(cr, 21.5, 7.5, 13, 13);
    // Black in all four states, so a disabled button shows in its face, edge and outline.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill_preserve(cr);
    Stroke(cr, SymbolInk(state), 1);
}

// CPicture draws with inks; the state rides on the ink set chosen.
const CInks s_pressedInks = s_normal;
// Equal to s_normal in its colours but a separate object, and it has to stay one: StateOf tells
// the sets apart by address.
const CInks s_focusedInks = s_normal;

// Compares addresses, not colours, so the caller must pass the very object the record points to. A
// copy of s_pressedInks would come out as Normal.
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
void DrawPause(cairo_t* cr, const CInks& k) { DrawPauseSymbol(cr, StateOf(k)); }
void DrawStart(cairo_t* cr, const CInks& k) { DrawStartSymbol(cr, StateOf(k)); }
void DrawChange(cairo_t* cr, const CInks& k) { DrawChangeSymbol(cr, StateOf(k)); }
void DrawReset(cairo_t* cr, const CInks& k) { DrawResetSymbol(cr, StateOf(k)); }

// The states do not follow one order: from 20497 and from 24001 a group runs normal, pressed,
// focused, disabled, but 20501, 20505 and 20509 begin with disabled. An id's offset in its group
// therefore does not give the state by itself.
const CPicture s_previewPictures[] = {
    {20497, W, H, DrawClear, &s_normal, false},    {20498, W, H, DrawClear, &s_pressedInks, false},
    {20499, W, H, DrawClear, &s_focusedInks, false}, {20500, W, H, DrawClear, &s_disabled, false},
    {20501, W, H, DrawStop, &s_disabled, false},   {20502, W, H, DrawStop, &s_normal, false},
    {20503, W, H, DrawStop, &s_pressedInks, false}, {20504, W, H, DrawStop, &s_focusedInks, false},
    {20505, W, H, DrawTake, &s_disabled, false},   {20506, W, H, DrawTake, &s_normal, false},
    {20507, W, H, DrawTake, &s_pressedInks, false}, {20508, W, H, DrawTake, &s_focusedInks, false},
    {20509, W, H, DrawTop, &s_disabled, false},    {20510, W, H, DrawTop, &s_normal, false},
    {20511, W, H, DrawTop, &s_pressedInks, false}, {20512, W, H, DrawTop, &s_focusedInks, false},
    // The output program's preview: up, down, focus, disabled each.
    {24001, W, H, DrawPause, &s_normal, false},    {24002, W, H, DrawPause, &s_pressedInks, false},
    {24003, W, H, DrawPause, &s_focusedInks, false}, {24004, W, H, DrawPause, &s_disabled, false},
    {24005, W, H, DrawStart, &s_normal, false},    {24006, W, H, DrawStart, &s_pressedInks, false},
    {24007, W, H, DrawStart, &s_focusedInks, false}, {24008, W, H, DrawStart, &s_disabled, false},
    {24009, W, H, DrawChange, &s_normal, false},   {24010, W, H, DrawChange, &s_pressedInks, false},
    {24011, W, H, DrawChange, &s_focusedInks, false}, {24012, W, H, DrawChange, &s_disabled, false},
    {24013, W, H, DrawReset, &s_normal, false},    {24014, W, H, DrawReset, &s_pressedInks, false},
    {24015, W, H, DrawReset, &s_focusedInks, false}, {24016, W, H, DrawReset, &s_disabled, false},
};

} // namespace

const CPicture* PreviewPictures(size_t* pnCount)
{
    *pnCount = std::size(s_previewPictures);
    // The table is static, so the caller must not free it.
    return s_previewPictures;
}
