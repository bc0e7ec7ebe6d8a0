// The pictures of the layer control pane, 20 by 20 on a clear background in
// the editor's dark look: the buttons of its two rows and of the
// information block (each with its dimmed twin), and the state icons of
// the layer and object list's cells.

#include "PictureKit.h"

#include <cmath>
#include <iterator>

namespace {

// Builds the pane's pictures from a few shared shapes (boxes, arrows, stacks, cubes), which the
// picture functions place on a 20 by 20 grid with y running down. Later shapes paint over earlier
// ones, so the order of calls within a picture matters. A constant table ties picture ids to draw
// functions and ink sets, and LayerPanePictures hands that table out.
void Box(cairo_t* cr, double x, double y, double w, double h, const CRgb& c)
{
    cairo_rectangle(cr, x, y, w, h);
    Fill(cr, c);
}

void Frame(cairo_t* cr, double x, double y, double w, double h, const CRgb& c, double dWidth = 1)
{
    cairo_rectangle(cr, x, y, w, h);
    Stroke(cr, c, dWidth);
}

// A filled arrow head at (x, y) pointing along the angle.
void Head(cairo_t* cr, double x, double y, double a, const CRgb& c, double s = 4)
{
    // The tip lies 1.5 beyond (x, y) and the barbs s behind it, 0.6 radians to either side. At
    // (10, 10) with angle 0 the tip is (11.5, 10) and the barbs are near (6.7, 7.7) and (6.7,
    // 12.3).
    Polygon(cr, {x + std::cos(a) * 1.5, y + std::sin(a) * 1.5, x - s * std::cos(a - 0.6), y - s * std::sin(a - 0.6),
                 x - s * std::cos(a + 0.6), y - s * std::sin(a + 0.6)});
    Fill(cr, c);
}

// The shaft stops at (x1, y1) but the head reaches 1.5 further, so leave that much room at the
// picture's edge. The head keeps its size whatever dWidth is.
void Arrow(cairo_t* cr, double x0, double y0, double x1, double y1, const CRgb& c, double dWidth = 1.8)
{
    Line(cr, x0, y0, x1, y1, c, dWidth);
    Head(cr, x1, y1, std::atan2(y1 - y0, x1 - x0), c);
}

// Three stacked layers seen from the side, the top one at y.
void Stack(cairo_t* cr, const CInks& k, double x, double y, double w)
{
    // Runs from the bottom layer up, so that the accented top one covers those below. The diamonds
    // are 6 high and 3.5 apart, 13 in all: with y at 5 the stack ends at 18.
    for (int i = 2; i >= 0; --i) {
        const double t = y + 3.5 * i;
        Polygon(cr, {x + w / 2, t, x + w, t + 3, x + w / 2, t + 6, x, t + 3});
        Fill(cr, i == 0 ? k.accent : k.fore);
    }
}

void Plus(cairo_t* cr, double cx, double cy, double r, const CRgb& c)
{
    Line(cr, cx - r, cy, cx + r, cy, c, 2.2);
    Line(cr, cx, cy - r, cx, cy + r, c, 2.2);
}

void Minus(cairo_t* cr, double cx, double cy, double r, const CRgb& c) { Line(cr, cx - r, cy, cx + r, cy, c, 2.2); }

void Cross(cairo_t* cr, double cx, double cy, double r, const CRgb& c)
{
    Line(cr, cx - r, cy - r, cx + r, cy + r, c, 2.2);
    Line(cr, cx - r, cy + r, cx + r, cy - r, c, 2.2);
}

// An eye: open, or struck through.
void Eye(cairo_t* cr, const CInks& k, bool bStruck)
{
    cairo_save(cr);
    cairo_translate(cr, 10, 10);
    cairo_scale(cr, 1, 0.6);
    cairo_arc(cr, 0, 0, 8.5, 0, 2 * M_PI);
    // Undoing the squash before the stroke keeps the outline evenly 1.6 wide; the path itself
    // stays an ellipse of 8.5 by 5.1.
    cairo_restore(cr);
    Stroke(cr, k.fore, 1.6);
    cairo_arc(cr, 10, 10, 3, 0, 2 * M_PI);
    // When struck, the pupil gives up the accent so that only the slash carries it.
    Fill(cr, bStruck ? k.fore : k.accent);
    if (bStruck) Line(cr, 3, 17, 17, 3, k.accent, 2.2);
}

// A screen: the caption's canvas.
void Canvas(cairo_t* cr, const CInks& k, double x, double y, double w, double h)
{
    // The half pixel inset puts the line's centre inside the given box: x 1 and w 18 give edges at
    // 1.5 and 18.5.
    Frame(cr, x + 0.5, y + 0.5, w - 1, h - 1, k.fore, 1.4);
}

// A gear of eight teeth round (cx, cy).
void Gear(cairo_t* cr, const CRgb& c, double cx, double cy, double r)
{
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        // Teeth start 1 inside the rim so that no gap shows between them and the disc. With r 5.5
        // they run from 4.5 to 7.3 from the centre.
        Line(cr, cx + std::cos(a) * (r - 1), cy + std::sin(a) * (r - 1), cx + std::cos(a) * (r + 1.8),
             cy + std::sin(a) * (r + 1.8), c, 2.2);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    Fill(cr, c);
    // The hub has to follow the disc's fill, which would otherwise cover it.
    cairo_arc(cr, cx, cy, r * 0.4, 0, 2 * M_PI);
    Cut(cr);
}

// A cube in outline, front face from (x, y) with side s.
void Cube(cairo_t* cr, const CRgb& c, double x, double y, double s)
{
    // The depth adds 0.4 of the side both ways, so the drawing takes 1.4 s: side 9 needs 12.6. (x,
    // y) is the corner of that whole area, and the front face begins d lower.
    const double d = s * 0.4;
    cairo_rectangle(cr, x, y + d, s, s);
    cairo_move_to(cr, x, y + d);
    cairo_line_to(cr, x + d, y);
    cairo_line_to(cr, x + s + d, y);
    cairo_line_to(cr, x + s + d, y + s);
    cairo_line_to(cr, x + s, y + s + d);
    cairo_move_to(cr, x + s, y + d);
    cairo_line_to(cr, x + s + d, y);
    Stroke(cr, c, 1.3);
}

// ---- the two rows ----

void NewLayer(cairo_t* cr, const CInks& k)
{
    Stack(cr, k, 1, 5, 13);
    Plus(cr, 15, 5, 4, k.light);
}
void DeleteLayer(cairo_t* cr, const CInks& k)
{
    Stack(cr, k, 1, 5, 13);
    Cross(cr, 15.5, 4.5, 3.2, k.light);
}
// A layer with an arrow beside it: one step down or up the order, the
// page being a layer.
void LayerArrow(cairo_t* cr, const CInks& k, bool bDown)
{
    // The page's outline leaves out its top right corner; the accent triangle below fills in the
    // fold.
    Polygon(cr, {1, 3, 9, 3, 12, 6, 12, 17, 1, 17});
    Fill(cr, k.fore);
    Polygon(cr, {9, 3, 9, 6, 12, 6});
    Fill(cr, k.accent);
    // Both arrows stay within the picture with their heads: down ends at 17.5, up at 2.5.
    if (bDown) Arrow(cr, 16, 3, 16, 16, k.accent);
    else Arrow(cr, 16, 17, 16, 4, k.accent);
}
void LayerDown(cairo_t* cr, const CInks& k) { LayerArrow(cr, k, true); }
void LayerUp(cairo_t* cr, const CInks& k) { LayerArrow(cr, k, false); }
// An object with an arrow: one step down or up the order.
void ObjectArrow(cairo_t* cr, const CInks& k, bool bDown)
{
    Box(cr, 2, 5, 9, 10, k.fore);
    if (bDown) Arrow(cr, 15, 3, 15, 16, k.accent);
    else Arrow(cr, 15, 17, 15, 4, k.accent);
}
void ObjectDown(cairo_t* cr, const CInks& k) { ObjectArrow(cr, k, true); }
void ObjectUp(cairo_t* cr, const CInks& k) { ObjectArrow(cr, k, false); }
void ShowAll(cairo_t* cr, const CInks& k) { Eye(cr, k, false); }
void HideAll(cairo_t* cr, const CInks& k) { Eye(cr, k, true); }
void CaptionSettings(cairo_t* cr, const CInks& k)
{
    Canvas(cr, k, 1, 2, 18, 13);
    for (double y : {6.0, 10.0}) Line(cr, 4, y, 16, y, k.fore, 1);
    // Each knob is 3 high and centred on its line: 4.5 + 1.5 is 6, 8.5 + 1.5 is 10.
    Box(cr, 6, 4.5, 2.5, 3, k.accent);
    Box(cr, 11.5, 8.5, 2.5, 3, k.accent);
    Box(cr, 7, 16, 6, 2, k.fore);
}
// A staircase of steps: the layer steps.
void LayerSteps(cairo_t* cr, const CInks& k)
{
    // Top and height change together, so all steps stand on 18: the first is 14 + 4, the last 3.5
    // + 14.5.
    for (int i = 0; i < 4; ++i) Box(cr, 1.5 + 4.5 * i, 14 - 3.5 * i, 3.5, 4 + 3.5 * i, i == 3 ? k.accent : k.fore);
}
void GroupObjects(cairo_t* cr, const CInks& k)
{
    const double dash[] = {2, 1};
    cairo_set_dash(cr, dash, 2, 0);
    Frame(cr, 1.5, 1.5, 17, 17, k.accent);
    // The dash is part of the context's state and would carry over to later strokes, so it is
    // switched off here.
    cairo_set_dash(cr, nullptr, 0, 0);
    Box(cr, 4, 4, 7, 6, k.fore);
    Box(cr, 9, 10, 7, 6, k.fore);
}
void UngroupObjects(cairo_t* cr, const CInks& k)
{
    Box(cr, 1, 2, 7, 6, k.fore);
    Box(cr, 12, 12, 7, 6, k.fore);
    // The arrows part along the diagonal that the two boxes leave free.
    Arrow(cr, 8.5, 8.5, 4, 13, k.accent, 1.4);
    Arrow(cr, 11.5, 11.5, 16, 7, k.accent, 1.4);
}
// A slide piece: a card with the in or out arrow.
void Card(cairo_t* cr, const CInks& k, double x, double y) { Box(cr, x, y, 8, 11, k.fore); }
void SwapSlides(cairo_t* cr, const CInks& k)
{
    Card(cr, k, 1, 5);
    Card(cr, k, 11, 5);
    Arrow(cr, 5, 2.5, 14, 2.5, k.accent, 1.4);
    Arrow(cr, 15, 18, 6, 18, k.accent, 1.4);
}
void CopySlides(cairo_t* cr, const CInks& k)
{
    Card(cr, k, 1, 2);
    // With its 1 wide line the outline covers 11 to 19 by 7 to 18, the same 8 by 11 as a filled
    // card.
    Frame(cr, 11.5, 7.5, 7, 10, k.fore);
    Arrow(cr, 7, 14, 13, 14, k.accent, 1.6);
}

// ---- the information block ----

// The 2D kinds: a still canvas, rolled horizontally or vertically, zoomed,
// cut into parts.
void KindStill(cairo_t* cr, const CInks& k)
{
    Canvas(cr, k, 1, 3, 18, 14);
    Polygon(cr, {3, 15, 8, 8, 12, 13, 14, 11, 17, 15});
    Fill(cr, k.accent);
}
void KindRollH(cairo_t* cr, const CInks& k)
{
    Canvas(cr, k, 3, 3, 14, 14);
    Arrow(cr, 17, 10, 2, 10, k.accent, 2);
}
void KindRollV(cairo_t* cr, const CInks& k)
{
    Canvas(cr, k, 3, 3, 14, 14);
    Arrow(cr, 10, 17, 10, 2, k.accent, 2);
}
void KindZoom(cairo_t* cr, const CInks& k)
{
    Canvas(cr, k, 1, 3, 18, 14);
    Frame(cr, 6.5, 7.5, 7, 5, k.accent, 1.4);
    // The signs pick the four corners: each line runs from a corner of the inner frame, such as
    // (6.5, 7.5), to the canvas corner beyond it, (2, 3.5).
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) Line(cr, 10 + sx * 3.5, 10 + sy * 2.5, 10 + sx * 8, 10 + sy * 6.5, k.accent, 1);
}
void KindCut(cairo_t* cr, const CInks& k)
{
    Box(cr, 1, 4, 8, 12, k.fore);
    Box(cr, 11, 4, 8, 12, k.fore);
    Box(cr, 3, 6, 4, 4, k.accent);
    Box(cr, 13, 10, 4, 4, k.accent);
}
void RollAdd(cairo_t* cr, const CInks& k)
{
    Canvas(cr, k, 1, 5, 12, 12);
    Plus(cr, 15, 5, 4, k.accent);
}
void RollCut(cairo_t* cr, const CInks& k)
{
    Canvas(cr, k, 1, 5, 12, 12);
    Minus(cr, 15, 5, 4, k.accent);
}
void Settings(cairo_t* cr, const CInks& k) { Gear(cr, k.fore, 10, 10, 5.5); }
void Motion3D(cairo_t* cr, const CInks& k)
{
    Cube(cr, k.fore, 2, 6, 9);
    cairo_arc(cr, 10, 10, 8, -0.4 * M_PI, 0.3 * M_PI);
    Stroke(cr, k.accent, 1.6);
    // The head sits on the arc's end. The arc runs clockwise on screen, so its direction there is
    // the end angle plus a quarter turn: 0.3 + 0.5 is 0.8 pi.
    Head(cr, 10 + 8 * std::cos(0.3 * M_PI), 10 + 8 * std::sin(0.3 * M_PI), 0.8 * M_PI, k.accent);
}
void Scene3D(cairo_t* cr, const CInks& k)
{
    Cube(cr, k.fore, 1, 7, 8);
    // A camera looking at it.
    Box(cr, 12, 3, 6, 5, k.accent);
    Polygon(cr, {12, 5.5, 9.5, 3.5, 9.5, 7.5});
    Fill(cr, k.accent);
}
void Extended3D(cairo_t* cr, const CInks& k)
{
    Cube(cr, k.fore, 1, 7, 8);
    Plus(cr, 15, 5, 4, k.accent);
}
void Switch2D3D(cairo_t* cr, const CInks& k)
{
    Frame(cr, 1.5, 9.5, 7, 7, k.fore, 1.3);
    Cube(cr, k.fore, 11, 2, 6);
    // One arrow leads from the flat square to the cube, the other back.
    Arrow(cr, 5, 7, 10, 3, k.accent, 1.3);
    Arrow(cr, 15, 12, 10, 16, k.accent, 1.3);
}

// ---- the list's cells ----

void TriangleRight(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {7, 5, 14, 10, 7, 15});
    Fill(cr, k.fore);
}
void TriangleDown(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {5, 7, 15, 7, 10, 14});
    Fill(cr, k.fore);
}
void FramedRight(cairo_t* cr, const CInks& k)
{
    Frame(cr, 2.5, 2.5, 15, 15, k.accent);
    TriangleRight(cr, k);
}
void FramedDown(cairo_t* cr, const CInks& k)
{
    Frame(cr, 2.5, 2.5, 15, 15, k.accent);
    TriangleDown(cr, k);
}
// The digits and the letter of "2D" and "3D", drawn as strokes so the
// pictures are the same on every machine.
void Digit(cairo_t* cr, const CRgb& c, double x, bool bThree)
{
    if (bThree) {
        cairo_arc(cr, x + 3, 7.3, 2.6, -0.9 * M_PI, 0.5 * M_PI);
        // Starts the lower bowl without a joining line. The bowls' ends, at 9.9 and 9.7, are still
        // close enough for the 1.6 pen to merge them.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + 3, 12.5, 2.8, -0.5 * M_PI, 0.9 * M_PI);
    } else {
        cairo_arc(cr, x + 3, 7.3, 2.6, -M_PI, 0.15 * M_PI);
        // cairo draws on from the arc's end, which makes the slanting stroke of the 2.
        cairo_line_to(cr, x + 0.4, 15);
        cairo_line_to(cr, x + 6, 15);
    }
    Stroke(cr, c, 1.6);
}
void LetterD(cairo_t* cr, const CRgb& c, double x)
{
    cairo_move_to(cr, x, 4.5);
    cairo_line_to(cr, x + 2, 4.5);
    // The arc's radius must match the stem: 10 - 5.5 and 10 + 5.5 give the 4.5 and 15.5 of the
    // straight parts.
    cairo_arc(cr, x + 2, 10, 5.5, -0.5 * M_PI, 0.5 * M_PI);
    cairo_line_to(cr, x, 15.5);
    cairo_close_path(cr);
    Stroke(cr, c, 1.6);
}
void Mode2D(cairo_t* cr, const CInks& k)
{
    Digit(cr, k.fore, 2, false);
    LetterD(cr, k.accent, 11);
}
void Mode3D(cairo_t* cr, const CInks& k)
{
    Digit(cr, k.fore, 2, true);
    LetterD(cr, k.accent, 11);
}
void ModeMovie(cairo_t* cr, const CInks& k)
{
    Frame(cr, 2.5, 3.5, 15, 13, k.fore, 1.2);
    Polygon(cr, {8, 6.5, 14, 10, 8, 13.5});
    Fill(cr, k.accent);
}
void LayerPage(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {4, 2, 12, 2, 16, 6, 16, 18, 4, 18});
    Fill(cr, k.fore);
    Polygon(cr, {12, 2, 12, 6, 16, 6});
    Fill(cr, k.accent);
}
// Takes a fixed colour and ignores the inks, as Mark3D does, so another ink set would not change
// it.
void OutsideMark(cairo_t* cr, const CInks&) { Box(cr, 5, 5, 10, 10, Rgb(0, 220, 230)); }
void Mark3D(cairo_t* cr, const CInks&)
{
    Polygon(cr, {12, 11, 19, 15, 12, 19});
    Fill(cr, Rgb(40, 210, 80));
}

constexpr int W = 20;

// KW_PAIR also claims the id after the one given: 21325 yields the normal picture and 21326 its
// dimmed twin. Keep that next id free when adding a pair. The list cells' pictures have a normal
// entry only.
const CPicture s_layerPictures[] = {
#define KW_PAIR(id, fn) {id, W, W, fn, &s_normal, false}, {id + 1, W, W, fn, &s_disabled, false}
    KW_PAIR(21325, NewLayer),
    KW_PAIR(21327, DeleteLayer),
    KW_PAIR(21512, LayerDown),
    KW_PAIR(21514, LayerUp),
    KW_PAIR(21331, ObjectDown),
    KW_PAIR(21333, ObjectUp),
    KW_PAIR(21337, ShowAll),
    KW_PAIR(21339, HideAll),
    KW_PAIR(21516, CaptionSettings),
    KW_PAIR(21351, LayerSteps),
    KW_PAIR(21341, GroupObjects),
    KW_PAIR(21343, UngroupObjects),
    KW_PAIR(21345, SwapSlides),
    KW_PAIR(21347, CopySlides),
    KW_PAIR(21353, KindStill),
    KW_PAIR(21355, KindRollH),
    KW_PAIR(21357, KindRollV),
    KW_PAIR(21359, KindZoom),
    KW_PAIR(21533, KindCut),
    KW_PAIR(21363, RollAdd),
    KW_PAIR(21365, RollCut),
    KW_PAIR(21361, Settings),
    KW_PAIR(21369, Motion3D),
    KW_PAIR(21371, Scene3D),
    KW_PAIR(21523, Extended3D),
    KW_PAIR(21367, Switch2D3D),
#undef KW_PAIR
    {21251, W, W, TriangleRight, &s_normal, false},
    {21252, W, W, TriangleDown, &s_normal, false},
    {21518, W, W, FramedRight, &s_normal, false},
    {21519, W, W, FramedDown, &s_normal, false},
    {21259, W, W, Mode2D, &s_normal, false},
    {21260, W, W, Mode3D, &s_normal, false},
    {21261, W, W, ModeMovie, &s_normal, false},
    {21258, W, W, LayerPage, &s_normal, false},
    {21531, W, W, OutsideMark, &s_normal, false},
    {21527, W, W, Mark3D, &s_normal, false},
};

} // namespace

// pnCount must not be null. It receives the number of entries, a pair counting as two, and the
// returned static table stays valid for the whole run.
const CPicture* LayerPanePictures(size_t* pnCount)
{
    *pnCount = std::size(s_layerPictures);
    return s_layerPictures;
}
