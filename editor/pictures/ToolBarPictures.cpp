// The pictures of the tool-bar commands, 20 by 20 on a clear background in
// the editor's dark look: light shapes, the telling part in blue. A mode
// switch has one picture per state; a palette of placements is drawn from
// one recipe per kind.

#include "PictureKit.h"
#include "editor/frame/TextCommandIds.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace {

// Draws the tool bar's 20 by 20 pictures with cairo and lists them by id in two tables, one for
// the tool bar and one for the layer list's rows, which borrows many of the same drawings. Small
// helpers build a path and use it up with a fill or a stroke, and the pictures are put together
// from them. Later shapes paint over earlier ones, so the order of calls in a drawing matters.
// Line cap, dash and fill rule live in the shared cairo context, and the drawings that change them
// here set cairo's default back before they return.
void Rect(cairo_t* cr, double x, double y, double w, double h, const CRgb& c, double dWidth = 1)
{
    cairo_rectangle(cr, x, y, w, h);
    Stroke(cr, c, dWidth);
}

// A fill covers exactly the area given, so whole coordinates give sharp edges here, while Rect
// needs halves for a stroke 1 wide.
void Box(cairo_t* cr, double x, double y, double w, double h, const CRgb& c)
{
    cairo_rectangle(cr, x, y, w, h);
    Fill(cr, c);
}

void Dashed(cairo_t* cr, double x, double y, double w, double h, const CRgb& c)
{
    // Two units drawn, one left open.
    const double dash[] = {2, 1};
    cairo_set_dash(cr, dash, 2, 0);
    Rect(cr, x, y, w, h, c);
    // The dash stays in the context until it is changed, so without this the strokes that follow
    // would be broken up too.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// A sheet with a folded corner.
void Sheet(cairo_t* cr, const CInks& k, double x, double y, double w, double h)
{
    // The top right corner is cut off by 4 both ways, and the second polygon lays the fold into
    // the cut. For New, at (4, 2) and 12 by 16, the cut runs from (12, 2) to (16, 6) and the
    // fold's inner corner is (12, 6).
    Polygon(cr, {x, y, x + w - 4, y, x + w, y + 4, x + w, y + h, x, y + h});
    Fill(cr, k.fore);
    Polygon(cr, {x + w - 4, y, x + w - 4, y + 4, x + w, y + 4});
    Fill(cr, k.accent);
}

// A diskette of 16 pixels at (x, y).
void Diskette(cairo_t* cr, const CInks& k, double x, double y)
{
    // The shift lets the shape be written from 0 to 16. It must be undone at the end, since SaveAs
    // and SaveProofread go on drawing in the picture's own coordinates.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    Polygon(cr, {0, 0, 12, 0, 16, 4, 16, 16, 0, 16});
    Fill(cr, k.accent);
    Box(cr, 3, 0, 8, 5, k.fore);
    // Lies inside the light plate just drawn, 8 to 10 within 3 to 11, so it has to come after it.
    Box(cr, 8, 1, 2, 3, k.accent);
    Box(cr, 2, 8, 12, 7, k.light);
    cairo_restore(cr);
}

// An arrow from (x0, y0) to (x1, y1) with its head.
void Arrow(cairo_t* cr, double x0, double y0, double x1, double y1, const CRgb& c, double dWidth = 1.6)
{
    Line(cr, x0, y0, x1, y1, c, dWidth);
    // atan2 copes with upright and backward arrows, where a plain quotient would divide by zero or
    // lose the direction.
    const double a = std::atan2(y1 - y0, x1 - x0);
    const double s = 3.5;
    // The tip goes 1.5 past the end point, and the two barbs lie 3.5 back from that point at 0.6
    // radians to either side. An arrow from (11, 15) to (18.5, 15) has its tip at (20, 15), just
    // on the picture's border, and its barbs near (15.6, 17) and (15.6, 13). An end point
    // therefore needs 1.5 of room ahead of it.
    Polygon(cr, {x1 + std::cos(a) * 1.5, y1 + std::sin(a) * 1.5, x1 - s * std::cos(a - 0.6), y1 - s * std::sin(a - 0.6),
                 x1 - s * std::cos(a + 0.6), y1 - s * std::sin(a + 0.6)});
    Fill(cr, c);
}

// A picture: frame, sun and hills.
void Landscape(cairo_t* cr, const CInks& k, double x, double y, double w, double h)
{
    Box(cr, x, y, w, h, k.fore);
    // The hills are fractions of the box, so they scale with it. At (2, 3) and 16 by 14 the two
    // peaks stand at (8.4, 9.3) and (14.8, 11.4).
    Polygon(cr, {x + 1, y + h - 1, x + w * 0.4, y + h * 0.45, x + w * 0.65, y + h * 0.75, x + w * 0.8, y + h * 0.6,
                 x + w - 1, y + h - 1});
    Fill(cr, k.accent);
    // The radius follows the height alone, which keeps the sun a circle in a box of any
    // proportion.
    cairo_arc(cr, x + w * 0.72, y + h * 0.3, h * 0.14, 0, 2 * M_PI);
    Fill(cr, k.accent);
}

// A strip of film.
void Film(cairo_t* cr, const CInks& k, double x, double y, double w, double h)
{
    Box(cr, x, y, w, h, k.fore);
    // The holes are 2 wide and 3.5 apart, and the condition admits a hole only if it fits whole. A
    // strip from 1, 18 wide, gets five columns at 2, 5.5, 9, 12.5 and 16; one 13 wide gets three,
    // as 12.5 + 2 would pass its end at 14.
    for (double px = x + 1; px + 2 <= x + w; px += 3.5) {
        cairo_rectangle(cr, px, y + 1, 2, 1.5);
        cairo_rectangle(cr, px, y + h - 2.5, 2, 1.5);
    }
    // Clears all the holes gathered in the path at once. It clears whatever else lies there as
    // well, so a strip must be drawn before anything that overlaps its edges.
    Cut(cr);
    // Keeps 3.5 clear above and below for the holes, so the strip must be higher than 7; the
    // callers give 11 and 12.
    Box(cr, x + 2, y + 3.5, w - 4, h - 7, k.accent);
}

// A magnifying glass, its lens centred at (7.5, 7.5).
void Lens(cairo_t* cr, const CInks& k)
{
    // The handle starts at (11.5, 11.5), about where the ring passes on its diagonal (7.5 + 5.5 *
    // 0.707 = 11.4), so the two join without a gap.
    cairo_arc(cr, 7.5, 7.5, 5.5, 0, 2 * M_PI);
    Stroke(cr, k.fore, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Line(cr, 11.5, 11.5, 17, 17, k.fore, 3);
    // Back to flat ends, so that the signs the zoom pictures lay in the lens keep their exact
    // length.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// Letters are drawn as strokes, not with a font: the pictures come out the
// same on every machine that builds them.

// A capital A in a box from (x, y), w by h.
void LetterA(cairo_t* cr, const CRgb& c, double x, double y, double w, double h)
{
    // With this rule the second polygon, which lies inside the first, becomes the hole of the
    // letter whichever way round either is traced. Both must be in the path before the single
    // fill.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Polygon(cr, {x, y + h, x + w * 0.4, y, x + w * 0.6, y, x + w, y + h, x + w * 0.75, y + h, x + w * 0.66, y + h * 0.72,
                 x + w * 0.34, y + h * 0.72, x + w * 0.25, y + h});
    Polygon(cr, {x + w * 0.39, y + h * 0.52, x + w * 0.61, y + h * 0.52, x + w * 0.5, y + h * 0.2});
    Fill(cr, c);
    // Left at even-odd, overlapping shapes in a later path would cut holes in one another.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// A figure one: flag, stem and foot.
void LetterOne(cairo_t* cr, const CRgb& c, double x, double y, double h, double dWidth)
{
    // Here x is the middle of the stem, not the left edge; the flag and the foot reach a quarter
    // of the height to the sides. For Zoom100, with x 7.8, y 4.5 and height 6, the flag starts at
    // (6.3, 5.7) and the foot runs from 6.3 to 9.3 at y 10.5.
    cairo_move_to(cr, x - h * 0.25, y + h * 0.2);
    cairo_line_to(cr, x, y);
    cairo_line_to(cr, x, y + h);
    cairo_move_to(cr, x - h * 0.25, y + h);
    cairo_line_to(cr, x + h * 0.25, y + h);
    Stroke(cr, c, dWidth);
}

// A clock face with its hands.
void Clock(cairo_t* cr, const CInks& k, double cx, double cy, double r)
{
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    Fill(cr, k.fore);
    // The longer hand points up and the shorter one right, so the clock reads three.
    Line(cr, cx, cy, cx, cy - r * 0.7, k.accent, 1.4);
    Line(cr, cx, cy, cx + r * 0.55, cy, k.accent, 1.4);
}

// Leaves a closed path of a regular polygon or star as the current path, and the caller paints it.
// A star has twice as many points as corners, in turn at the full radius and at 0.45 of it: five
// corners at radius 9 give ten points 36 degrees apart, the inner ones 4.05 from the centre.
void RegularShape(cairo_t* cr, double cx, double cy, double r, int nCorners, bool bStar)
{
    const int n = bStar ? 2 * nCorners : nCorners;
    for (int i = 0; i < n; ++i) {
        const double rr = bStar && i % 2 == 1 ? r * 0.45 : r;
        // y grows downwards, so starting at minus a quarter turn puts the first corner straight
        // up.
        const double a = -M_PI / 2 + 2 * M_PI * i / n;
        if (i == 0) cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        else cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
}

// ---- file, output and view commands ----

void New(cairo_t* cr, const CInks& k) { Sheet(cr, k, 4, 2, 12, 16); }
// The back with its tab comes first, then the slanted front over its lower part. The front reaches
// out to 19.5, past the back's 17, which makes the folder look open.
void Open(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {1, 4, 7, 4, 9, 6, 17, 6, 17, 16, 1, 16});
    Fill(cr, k.fore);
    Polygon(cr, {4, 9, 19.5, 9, 16.5, 16, 1, 16});
    Fill(cr, k.accent);
}
void Append(cairo_t* cr, const CInks& k)
{
    Sheet(cr, k, 1, 1, 11, 14);
    Line(cr, 15, 9, 15, 19, k.accent, 2.4);
    Line(cr, 10, 14, 20, 14, k.accent, 2.4);
}
void Save(cairo_t* cr, const CInks& k) { Diskette(cr, k, 2, 2); }
void SaveAs(cairo_t* cr, const CInks& k)
{
    Diskette(cr, k, 0, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The same line twice, the wide light one first: the narrower accent line leaves a light rim
    // of (2.5 - 1.2) / 2 = 0.65 on both sides that sets it off from the diskette.
    Line(cr, 12, 18, 19, 11, k.light, 2.5);
    Line(cr, 12, 18, 19, 11, k.accent, 1.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}
void SaveProofread(cairo_t* cr, const CInks& k)
{
    Diskette(cr, k, 0, 0);
    // One open path, so that cairo joins the two strokes of the tick at its lowest point; two
    // separate lines would leave a notch there.
    cairo_move_to(cr, 11, 14);
    cairo_line_to(cr, 14, 17.5);
    cairo_line_to(cr, 19.5, 10);
    Stroke(cr, k.light, 2.2);
}
void ExportStill(cairo_t* cr, const CInks& k)
{
    Landscape(cr, k, 1, 2, 13, 11);
    Arrow(cr, 11, 15, 18.5, 15, k.light, 1.8);
}
void ExportMovie(cairo_t* cr, const CInks& k)
{
    Film(cr, k, 1, 2, 13, 11);
    Arrow(cr, 11, 15, 18.5, 15, k.light, 1.8);
}
// A checkerboard of squares of a side, light and dark, framed.
void Checker(cairo_t* cr, const CInks& k, double x, double y, int nCols, int nRows, double dSide, double dDark)
{
    // The factor darkens the shape's own ink, so the board follows whichever ink set it is given.
    const CRgb dark{k.fore.r * dDark, k.fore.g * dDark, k.fore.b * dDark};
    // The top left square, where row + col is 0, is light, and neighbours alternate from there.
    for (int row = 0; row < nRows; ++row)
        for (int col = 0; col < nCols; ++col)
            Box(cr, x + dSide * col, y + dSide * row, dSide, dSide, (row + col) % 2 ? dark : k.fore);
    // The frame lies half a unit outside the squares, so its stroke surrounds them without
    // covering them. In KeyView the squares fill 2 to 18 and the frame takes up 1 to 2 and 18 to
    // 19; a board needs one free unit around it.
    Rect(cr, x - 0.5, y - 0.5, dSide * nCols + 1, dSide * nRows + 1, k.accent);
}
void KeyView(cairo_t* cr, const CInks& k) { Checker(cr, k, 2, 2, 4, 4, 4, 0.45); }
// The foreground guides: the safe frame and the centre mark over the canvas.
void Foreground(cairo_t* cr, const CInks& k)
{
    // Frame, guide and cross share the centre (10, 10), as in 1.5 + 17 / 2 and 4.5 + 11 / 2.
    // Whoever moves one must move the others.
    Rect(cr, 1.5, 3.5, 17, 13, k.fore);
    Dashed(cr, 4.5, 6.5, 11, 7, k.accent);
    Line(cr, 10, 8, 10, 12, k.accent, 1);
    Line(cr, 8, 10, 12, 10, k.accent, 1);
}
// The background under the canvas: a lattice.
void Background(cairo_t* cr, const CInks& k) { Checker(cr, k, 2, 4, 4, 3, 4, 0.5); }
void TextFrame(cairo_t* cr, const CInks& k)
{
    Dashed(cr, 1.5, 2.5, 17, 15, k.accent);
    LetterA(cr, k.fore, 5, 5, 10, 10.5);
}
void ZoomFit(cairo_t* cr, const CInks& k)
{
    Rect(cr, 4.5, 5.5, 11, 9, k.fore);
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            // The signs pick a corner of the picture, and both arms run 4 inwards from it. With sx
            // -1 and sy 1 the corner is (1.5, 18.5) and the arms end at (5.5, 18.5) and (1.5,
            // 14.5).
            const double x = 10 + sx * 8.5, y = 10 + sy * 8.5;
            Line(cr, x, y, x - sx * 4, y, k.accent, 1.5);
            Line(cr, x, y, x, y - sy * 4, k.accent, 1.5);
        }
}
void ZoomIn(cairo_t* cr, const CInks& k)
{
    Lens(cr, k);
    // Both bars are centred on the lens at (7.5, 7.5). ZoomOut draws this first one alone, so the
    // two pictures should be changed together.
    Line(cr, 4.5, 7.5, 10.5, 7.5, k.accent, 1.8);
    Line(cr, 7.5, 4.5, 7.5, 10.5, k.accent, 1.8);
}
void ZoomOut(cairo_t* cr, const CInks& k)
{
    Lens(cr, k);
    Line(cr, 4.5, 7.5, 10.5, 7.5, k.accent, 1.8);
}
void Zoom100(cairo_t* cr, const CInks& k)
{
    Lens(cr, k);
    LetterOne(cr, k.accent, 7.8, 4.5, 6, 1.4);
}
void EffectPreview(cairo_t* cr, const CInks& k)
{
    Box(cr, 1, 2, 18, 12, k.fore);
    Box(cr, 6, 14, 8, 2, k.fore);
    Box(cr, 4, 16, 12, 1.5, k.fore);
    Polygon(cr, {8, 5, 13.5, 8, 8, 11});
    Fill(cr, k.accent);
}

// The background kinds of the background menu, as swatches.
void Swatch(cairo_t* cr, const CInks& k, const CRgb& c)
{
    // The colour fills 3 to 17 and the frame's stroke lies just outside it, so even the black
    // swatch keeps a light outline.
    Box(cr, 3, 3, 14, 14, c);
    Rect(cr, 2.5, 2.5, 15, 15, k.fore);
}
void BackFill(cairo_t* cr, const CInks& k)
{
    Rect(cr, 2.5, 2.5, 15, 15, k.fore);
    // A letter F in one path: the top arm and the stem joined at their corner, then the middle arm
    // as a second piece.
    cairo_move_to(cr, 13.5, 6);
    cairo_line_to(cr, 7.5, 6);
    cairo_line_to(cr, 7.5, 15);
    cairo_move_to(cr, 7.5, 10.5);
    cairo_line_to(cr, 12, 10.5);
    Stroke(cr, k.accent, 2);
}
void BackBlack(cairo_t* cr, const CInks& k) { Swatch(cr, k, Rgb(0, 0, 0)); }
void BackGrey(cairo_t* cr, const CInks& k) { Swatch(cr, k, Rgb(128, 128, 128)); }
void BackWhite(cairo_t* cr, const CInks& k) { Swatch(cr, k, Rgb(255, 255, 255)); }
void BackColour(cairo_t* cr, const CInks& k)
{
    // The three blocks fill the same square from 3 to 17 that Swatch paints in one colour, split
    // at 10.
    Box(cr, 3, 3, 7, 14, Rgb(220, 70, 70));
    Box(cr, 10, 3, 7, 7, Rgb(80, 190, 90));
    Box(cr, 10, 10, 7, 7, k.accent);
    Rect(cr, 2.5, 2.5, 15, 15, k.fore);
}
// Three squares of 5 from 3 end at 18, so with its frame this one covers 2 to 19, one unit more
// than the plain swatches.
void BackLattice(cairo_t* cr, const CInks& k) { Checker(cr, k, 3, 3, 3, 3, 5, 0.5); }
void BackPicture(cairo_t* cr, const CInks& k) { Landscape(cr, k, 2, 3, 16, 14); }

// ---- drawing tools ----

// The current path filled in the telling colour and outlined.
void FilledShape(cairo_t* cr, const CInks& k)
{
    // Expects the shape to be the current path. The fill has to preserve it for the outline, and
    // Stroke then uses it up, so nothing is left over for the next shape.
    cairo_set_source_rgb(cr, k.accent.r, k.accent.g, k.accent.b);
    cairo_fill_preserve(cr);
    Stroke(cr, k.fore, 1);
}

void ToolSelect(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {5, 2, 5, 16, 8.5, 12.5, 11, 18, 13.5, 17, 11, 11.5, 16, 11.5});
    Fill(cr, k.fore);
}
void ToolHand(cairo_t* cr, const CInks& k)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The two outer fingers start lower, at 5 instead of 3. Comparing doubles with == is sound
    // here, because x takes its values straight from the same literals.
    for (double x : {6.5, 9.5, 12.5, 15.5}) Line(cr, x, x == 6.5 || x == 15.5 ? 5 : 3, x, 11, k.fore, 2.6);
    Line(cr, 2.5, 10, 6, 14, k.fore, 2.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // The palm starts at 10 while the fingers run down to 11, so the overlap hides their round
    // lower ends.
    Polygon(cr, {5, 10, 17, 10, 17, 14, 14, 18, 8, 18});
    Fill(cr, k.fore);
}
void ToolText(cairo_t* cr, const CInks& k)
{
    Box(cr, 3, 3, 14, 3, k.fore);
    Box(cr, 8.5, 3, 3, 14, k.fore);
    Box(cr, 6, 15.5, 8, 1.5, k.accent);
}
void ToolTextBox(cairo_t* cr, const CInks& k)
{
    Rect(cr, 1.5, 1.5, 17, 17, k.accent);
    Box(cr, 5, 5, 10, 2.5, k.fore);
    Box(cr, 8.75, 5, 2.5, 10, k.fore);
}
void ToolPicture(cairo_t* cr, const CInks& k) { Landscape(cr, k, 2, 3, 16, 14); }
void ToolRect(cairo_t* cr, const CInks& k)
{
    // The outline's stroke falls on the outermost unit of the filled box: centred on 2.5 and 17.5,
    // it covers 2 to 3 and 17 to 18 of the box's 2 to 18.
    Box(cr, 2, 4, 16, 12, k.accent);
    Rect(cr, 2.5, 4.5, 15, 11, k.fore);
}
void ToolRoundRect(cairo_t* cr, const CInks& k)
{
    RoundedRectPath(cr, 2, 4, 16, 12, 4);
    FilledShape(cr, k);
}
void ToolEllipse(cairo_t* cr, const CInks& k)
{
    // A unit circle under a scale of 8 by 6.5 becomes the ellipse. The scale must be undone before
    // FilledShape strokes, or the pen would be stretched with it to 8 by 6.5 units; cairo_restore
    // leaves the path as it was built.
    cairo_save(cr);
    cairo_translate(cr, 10, 10);
    cairo_scale(cr, 8, 6.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    FilledShape(cr, k);
}
void ToolSector(cairo_t* cr, const CInks& k)
{
    cairo_move_to(cr, 10, 10);
    // With y downwards the arc runs clockwise on the screen, from (18, 10) through the bottom and
    // the left to (10, 2), which leaves the upper right quarter open. Starting at the centre
    // supplies the first straight side, and closing the path the second.
    cairo_arc(cr, 10, 10, 8, 0, 1.5 * M_PI);
    cairo_close_path(cr);
    FilledShape(cr, k);
}
void ToolRegPolygon(cairo_t* cr, const CInks& k)
{
    RegularShape(cr, 10, 10.5, 8.5, 6, false);
    FilledShape(cr, k);
}
void ToolStar(cairo_t* cr, const CInks& k)
{
    // The centre sits below the middle because a five-pointed star reaches less far down than up:
    // its top is at 2 and its lower points at about 18.3.
    RegularShape(cr, 10, 11, 9, 5, true);
    FilledShape(cr, k);
}
void ToolPolygon(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {2, 17, 4, 3, 17, 6, 11, 11, 17, 17});
    FilledShape(cr, k);
}
void ToolLine(cairo_t* cr, const CInks& k) { Line(cr, 3, 17, 17, 3, k.fore, 2); }
void ToolPolyline(cairo_t* cr, const CInks& k)
{
    cairo_move_to(cr, 2, 17);
    cairo_line_to(cr, 6, 4);
    cairo_line_to(cr, 12, 15);
    cairo_line_to(cr, 18, 3);
    Stroke(cr, k.fore, 1.8);
}
void ToolBezier(cairo_t* cr, const CInks& k)
{
    // The two handles end at (4, 4) and (16, 16), the control points of the curve below. If the
    // curve changes, its handles and their boxes have to change with it.
    Line(cr, 2, 17, 4, 4, k.accent, 1);
    Line(cr, 18, 3, 16, 16, k.accent, 1);
    Box(cr, 3, 3, 2.5, 2.5, k.accent);
    Box(cr, 14.75, 14.75, 2.5, 2.5, k.accent);
    cairo_move_to(cr, 2, 17);
    cairo_curve_to(cr, 4, 4, 16, 16, 18, 3);
    Stroke(cr, k.fore, 1.8);
}
void ToolSpline(cairo_t* cr, const CInks& k)
{
    cairo_move_to(cr, 2, 15);
    // The second control point lies below the picture at y 21, but the curve is just drawn towards
    // it and stays inside.
    cairo_curve_to(cr, 6, 1, 12, 21, 18, 5);
    Stroke(cr, k.fore, 1.8);
    cairo_arc(cr, 2.5, 15, 1.5, 0, 2 * M_PI);
    // cairo joins the second arc to the first with a straight line. When filled, that line runs
    // out and back and encloses nothing, so just the two dots show; stroked, the line would
    // appear.
    cairo_arc(cr, 17.5, 5, 1.5, 0, 2 * M_PI);
    Fill(cr, k.accent);
}
void ToolFree(cairo_t* cr, const CInks& k)
{
    cairo_move_to(cr, 2, 11);
    // Both curves meet at (10, 10) with almost the same slope, (3, -8) coming in and (2, -6) going
    // out, so the line shows no visible corner.
    cairo_curve_to(cr, 4, 2, 7, 18, 10, 10);
    cairo_curve_to(cr, 12, 4, 15, 17, 18, 8);
    Stroke(cr, k.fore, 1.8);
}
void ToolGroup(cairo_t* cr, const CInks& k)
{
    Dashed(cr, 1.5, 1.5, 17, 17, k.fore);
    Box(cr, 4, 4, 7, 6, k.accent);
    Box(cr, 9, 9, 7, 7, k.fore);
}
void Slide(cairo_t* cr, const CInks& k, bool bOut)
{
    Rect(cr, 8.5, 2.5, 10, 15, k.fore);
    // The sheet's sides are at 8.5 and 18.5. With its head the outward arrow ends at 20, past the
    // right side; the inward one starts outside at 1 and ends at 14.5, within the sheet.
    if (bOut) Arrow(cr, 11, 10, 18.5, 10, k.accent, 2);
    else Arrow(cr, 1, 10, 13, 10, k.accent, 2);
}
void ToolInSlide(cairo_t* cr, const CInks& k) { Slide(cr, k, false); }
void ToolOutSlide(cairo_t* cr, const CInks& k) { Slide(cr, k, true); }
void ToolAnime(cairo_t* cr, const CInks& k)
{
    // The sheets go from back to front, so the last one, at offset 6, lies on top and alone gets
    // the accent outline.
    for (double d : {0.0, 3.0, 6.0}) {
        Box(cr, 2 + d, 2 + d, 11, 10, k.fore);
        Rect(cr, 2.5 + d, 2.5 + d, 10, 9, d == 6 ? k.accent : Rgb(60, 60, 60));
    }
    // The figure belongs on the front sheet, which covers 8 to 19 across and 8 to 18 down, so it
    // is drawn after the loop.
    LetterOne(cr, Rgb(60, 60, 60), 14, 12.5, 4.5, 1.2);
}
void Tool3D(cairo_t* cr, const CInks& k)
{
    // The three faces meet at (10, 10) and share their edges; the three inks make them look lit
    // from above.
    Polygon(cr, {10, 2, 18, 6, 10, 10, 2, 6});
    Fill(cr, k.light);
    Polygon(cr, {2, 6, 10, 10, 10, 19, 2, 15});
    Fill(cr, k.fore);
    Polygon(cr, {10, 10, 18, 6, 18, 15, 10, 19});
    Fill(cr, k.accent);
}
void ToolMovie(cairo_t* cr, const CInks& k) { Film(cr, k, 1, 4, 18, 12); }
void ToolContImage(cairo_t* cr, const CInks& k)
{
    // Counts down, unlike ToolAnime, so the sheet at the upper left ends up on top of the other
    // two.
    for (double d : {6.0, 3.0, 0.0}) {
        Box(cr, 1 + d, 1 + d, 12, 10, k.fore);
        Rect(cr, 1.5 + d, 1.5 + d, 11, 9, Rgb(60, 60, 60));
    }
    // Exactly covers the sheet drawn at offset 6, which is 12 by 10 from (7, 7), and brings that
    // place to the front.
    Landscape(cr, k, 7, 7, 12, 10);
}
void ToolTextTimer(cairo_t* cr, const CInks& k)
{
    // The clock goes first, since the T overlaps its upper left part. ToolPixTimer uses the same
    // clock and lays a small picture there.
    Clock(cr, k, 12, 12, 7);
    Box(cr, 1, 1, 8, 2.2, k.light);
    Box(cr, 3.9, 1, 2.2, 8, k.light);
}
void ToolPixTimer(cairo_t* cr, const CInks& k)
{
    Clock(cr, k, 12, 12, 7);
    Landscape(cr, k, 0.5, 0.5, 9, 7);
}
void ToolVideo(cairo_t* cr, const CInks& k)
{
    Box(cr, 1, 5, 13, 10, k.fore);
    Polygon(cr, {14, 10, 19, 6, 19, 14});
    Fill(cr, k.fore);
    cairo_arc(cr, 5, 10, 2, 0, 2 * M_PI);
    Fill(cr, k.accent);
}
void ToolLogo(cairo_t* cr, const CInks& k)
{
    Rect(cr, 1.5, 3.5, 17, 13, k.fore);
    cairo_arc(cr, 10, 10, 4, 0, 2 * M_PI);
    Fill(cr, k.accent);
}

// ---- text attributes and clipboard ----

void Italic(cairo_t* cr, const CInks& k)
{
    Line(cr, 12, 4, 8, 16, k.fore, 2.6);
    Line(cr, 9.5, 4, 15, 4, k.fore, 1.6);
    Line(cr, 5, 16, 10.5, 16, k.fore, 1.6);
}
void Bold(cairo_t* cr, const CInks& k)
{
    cairo_move_to(cr, 6, 3.5);
    cairo_line_to(cr, 10, 3.5);
    // The bowls are half circles bulging to the right. The radius of 3.25 makes them meet the
    // straight parts exactly: 6.75 gives 3.5 and 10, and 13.25 gives 10 and 16.5. With other
    // numbers cairo would add short joining lines.
    cairo_arc(cr, 10, 6.75, 3.25, -M_PI / 2, M_PI / 2);
    cairo_line_to(cr, 6, 10);
    cairo_move_to(cr, 6, 10);
    cairo_line_to(cr, 10.5, 10);
    cairo_arc(cr, 10.5, 13.25, 3.25, -M_PI / 2, M_PI / 2);
    cairo_line_to(cr, 6, 16.5);
    Stroke(cr, k.fore, 2.5);
    // The stem covers the open left ends of the bowls. It runs from 2.25 to 17.75, which are the
    // outer edges of their 2.5 wide strokes at 3.5 and 16.5.
    Line(cr, 6, 2.25, 6, 17.75, k.fore, 3);
}
void TextDirection(cairo_t* cr, const CInks& k)
{
    // The columns go from right to left and the last one is shorter, like the last line of a text
    // written downwards.
    for (double x : {14.0, 10.0, 6.0}) Line(cr, x, 3, x, x == 6.0 ? 11 : 17, k.fore, 2);
    Arrow(cr, 17.5, 16, 17.5, 4, k.accent, 1.2);
}
// Draws one text line per start in xs, with its length taken from the same place in ws. The
// lengths are read without a check, so ws must hold at least as many values as xs. The lines fall
// at y 3.5, 8, 12.5 and 17; a fifth would be at 21.5, off the picture.
void Lines(cairo_t* cr, const CRgb& c, std::initializer_list<double> xs, std::initializer_list<double> ws)
{
    double y = 3.5;
    const double* w = ws.begin();
    for (double x : xs) {
        Line(cr, x, y, x + *w++, y, c, 2);
        y += 4.5;
    }
}
void AlignLeft(cairo_t* cr, const CInks& k) { Lines(cr, k.fore, {2, 2, 2, 2}, {16, 10, 14, 8}); }
// The three alignments share their lengths and differ in the starts. Here start plus half the
// length gives 10 in each line: 2 + 8, 5 + 5, 3 + 7 and 6 + 4.
void AlignCentre(cairo_t* cr, const CInks& k) { Lines(cr, k.fore, {2, 5, 3, 6}, {16, 10, 14, 8}); }
// Start plus length gives 18 in each line: 2 + 16, 8 + 10, 4 + 14 and 10 + 8.
void AlignRight(cairo_t* cr, const CInks& k) { Lines(cr, k.fore, {2, 8, 4, 10}, {16, 10, 14, 8}); }
void Justify(cairo_t* cr, const CInks& k)
{
    Lines(cr, k.fore, {2, 2, 2}, {16, 16, 16});
    // Takes the place of the fourth line: three pieces of 5 with gaps of 0.5 fill the same width
    // from 2 to 18.
    for (double x : {2.0, 7.5, 13.0}) Box(cr, x, 15.5, 5, 2, k.accent);
}
void Scissors(cairo_t* cr, const CInks& k)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Line(cr, 6, 2, 12.5, 13, k.fore, 1.8);
    Line(cr, 14, 2, 7.5, 13, k.fore, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (double x : {5.5, 14.5}) {
        cairo_arc(cr, x, 15, 2.8, 0, 2 * M_PI);
        // Stroked inside the loop, one ring at a time; with both in one path, the line cairo draws
        // between two arcs would show.
        Stroke(cr, k.accent, 1.8);
    }
}
void Copy(cairo_t* cr, const CInks& k)
{
    Sheet(cr, k, 2, 1, 10, 13);
    // Begins one unit to the left of the front sheet, so a dark strip parts the two sheets, and
    // the cut corner of the front one shows dark as well.
    Box(cr, 7, 6, 11, 13, Rgb(60, 60, 60));
    Sheet(cr, k, 8, 6, 10, 13);
}
void Paste(cairo_t* cr, const CInks& k)
{
    // Board, clip and sheet are stacked in this order; the sheet has to come last to lie over the
    // board.
    Box(cr, 3, 3, 13, 16, k.accent);
    Box(cr, 7, 1, 5, 4, k.fore);
    Sheet(cr, k, 8, 8, 10, 11);
}
void Turn(cairo_t* cr, const CInks& k, bool bRedo)
{
    cairo_save(cr);
    if (bRedo) {
        // Shift and flip together turn x into 20 - x, so redo is the mirror image of undo: the
        // arrow's tip moves from 5 to 15. The restore at the end keeps later drawing from being
        // mirrored.
        cairo_translate(cr, 20, 0);
        cairo_scale(cr, -1, 1);
    }
    // Three quarters of a circle, clockwise from the left at (5, 11) over the top to the bottom at
    // (11, 17). The arrow head's base is centred on the starting point and covers that end.
    cairo_arc(cr, 11, 11, 6, M_PI, 2.5 * M_PI);
    Stroke(cr, k.fore, 2);
    Polygon(cr, {1, 11, 9, 11, 5, 6});
    Fill(cr, k.accent);
    cairo_restore(cr);
}
void Undo(cairo_t* cr, const CInks& k) { Turn(cr, k, false); }
void Redo(cairo_t* cr, const CInks& k) { Turn(cr, k, true); }

// ---- the editing modes, one picture per state ----

// Attributes: taken over from the last object (a brush passing colour on),
// or fixed (a padlock).
void StyleInherit(cairo_t* cr, const CInks& k)
{
    Box(cr, 1, 3, 7, 7, k.accent);
    Arrow(cr, 8.5, 10, 13, 14, k.fore, 1.5);
    // Drawn after the arrow, so this block covers its tip.
    Box(cr, 12, 12, 7, 7, k.accent);
}
void StyleFixed(cairo_t* cr, const CInks& k)
{
    // The angles from one to two times pi give the upper half of the circle. Its feet end at y 8,
    // where the body begins, and the body is drawn over them.
    cairo_arc(cr, 10, 8, 4, M_PI, 2 * M_PI);
    Stroke(cr, k.fore, 2);
    Box(cr, 4, 8, 12, 10, k.accent);
    Box(cr, 9, 11, 2, 4, k.fore);
}
// Drag selection: objects wholly inside, or any part inside.
void DragWhole(cairo_t* cr, const CInks& k)
{
    Dashed(cr, 1.5, 1.5, 17, 17, k.fore);
    Box(cr, 5, 5, 10, 10, k.accent);
}
void DragPart(cairo_t* cr, const CInks& k)
{
    Box(cr, 8, 8, 11, 11, k.accent);
    // The block reaches from 8 to 19 and so leaves the frame, which ends at 13.5. The frame is
    // drawn second here to stay visible where it crosses the block.
    Dashed(cr, 1.5, 1.5, 12, 12, k.fore);
}
// Layers: the selected layer only, or all layers.
void Layers(cairo_t* cr, const CInks& k, bool bAll)
{
    for (int i = 0; i < 3; ++i) {
        // The sheets start at 3, 8 and 13 and are 6 high, so a lower one covers the lowest unit of
        // the one above. With bAll false, just the middle sheet gets the accent.
        const double y = 3 + 5 * i;
        Polygon(cr, {10, y, 18, y + 3, 10, y + 6, 2, y + 3});
        Fill(cr, bAll || i == 1 ? k.accent : k.fore);
    }
}
void LayerOne(cairo_t* cr, const CInks& k) { Layers(cr, k, false); }
void LayerAll(cairo_t* cr, const CInks& k) { Layers(cr, k, true); }
// Clicks: any object, or only objects that can be edited (not locked).
void ClickAll(cairo_t* cr, const CInks& k)
{
    Box(cr, 2, 2, 9, 9, k.accent);
    Box(cr, 9, 9, 9, 9, k.accent);
    // The pointer is given s_normal and not k, so it keeps the normal ink whatever set the picture
    // is drawn with.
    ToolSelect(cr, s_normal);
}
void ClickValid(cairo_t* cr, const CInks& k)
{
    // The grey block stands for the object that is passed over, and the accent one for the object
    // a click can reach.
    Box(cr, 2, 2, 9, 9, Rgb(90, 90, 90));
    Box(cr, 9, 9, 9, 9, k.accent);
    ToolSelect(cr, s_normal);
}
// Resizing from the opposite corner, or from the centre.
void ResizeCorner(cairo_t* cr, const CInks& k)
{
    Rect(cr, 2.5, 6.5, 11, 11, k.fore);
    // The arrow follows the line x + y = 20, which passes exactly through the frame's upper right
    // corner at (13.5, 6.5).
    Arrow(cr, 10, 10, 18, 2, k.accent, 1.6);
}
void ResizeCentre(cairo_t* cr, const CInks& k)
{
    // Centred on (10, 10), so the two arrows leave through the opposite corners (15.5, 4.5) and
    // (4.5, 15.5).
    Rect(cr, 4.5, 4.5, 11, 11, k.fore);
    Arrow(cr, 10, 10, 18, 2, k.accent, 1.6);
    Arrow(cr, 10, 10, 2, 18, k.accent, 1.6);
}
// Groups: members one by one, or the group as a whole.
void GroupMembers(cairo_t* cr, const CInks& k)
{
    Dashed(cr, 1.5, 1.5, 17, 17, k.fore);
    Box(cr, 4, 4, 6, 5, k.accent);
    Box(cr, 10, 11, 6, 5, k.fore);
}
void GroupWhole(cairo_t* cr, const CInks& k)
{
    // Members and frame all take the accent, where GroupMembers gives it to a single member.
    Rect(cr, 1.5, 1.5, 17, 17, k.accent, 1.5);
    Box(cr, 4, 4, 6, 5, k.accent);
    Box(cr, 10, 11, 6, 5, k.accent);
}
// Placement judged by the outer frame (with edges and shadows), or by the
// body alone.
void JudgeFrame(cairo_t* cr, const CInks& k)
{
    Rect(cr, 2.5, 2.5, 15, 15, k.accent, 1.5);
    Box(cr, 6, 6, 8, 8, k.fore);
}
void JudgeBody(cairo_t* cr, const CInks& k)
{
    Dashed(cr, 2.5, 2.5, 15, 15, k.fore);
    Box(cr, 6, 6, 8, 8, k.accent);
}
// The work area around the canvas, hidden or shown.
void WorkAreaOff(cairo_t* cr, const CInks& k) { Box(cr, 5, 5, 10, 10, k.fore); }
void WorkAreaOn(cairo_t* cr, const CInks& k)
{
    Dashed(cr, 1.5, 1.5, 17, 17, k.accent);
    // The same block as in WorkAreaOff, so switching changes nothing but the dashed surround.
    Box(cr, 5, 5, 10, 10, k.fore);
}

// ---- placements ----

// Where a placed block goes: an edge or the middle on each axis (-1 left or
// top, 0 middle, 1 right or bottom, 2 the whole length, 3 free).
struct CPlacement {
    // A 3 on one axis keeps the block in the middle there and makes Placement draw a guide line
    // for the other axis.
    int nX, nY;
};

// The reference the block is placed against: the canvas (a solid frame),
// the selection (a dashed frame), or the key object (a blue block).
enum EReference { kCanvas, kSelection, kKeyObject };

// Draws the reference first, turns the two placement codes into a position and size per axis, adds
// a guide line if one axis is free, and lays the block over it all.
void Placement(cairo_t* cr, const CInks& k, EReference reference, CPlacement place)
{
    if (reference == kCanvas) Rect(cr, 1.5, 1.5, 17, 17, k.fore);
    else if (reference == kSelection) Dashed(cr, 1.5, 1.5, 17, 17, k.fore);
    else Box(cr, 6, 6, 8, 8, Rgb(90, 90, 90));
    // Sets start and length along one axis: -1 gives 3 to 9, 0 gives 7 to 13, 1 gives 11 to 17 and
    // 2 gives 3 to 17. The outer ones stay clear of a frame around the picture, whose line is at
    // 1.5 and 18.5.
    auto span = [](int n, double& p, double& w) {
        switch (n) {
        case -1: p = 3; w = 6; break;
        case 0: p = 7; w = 6; break;
        case 1: p = 11; w = 6; break;
        case 2: p = 3; w = 14; break;
        // The free axis, 3, ends up here. Every branch sets both values, which start out
        // uninitialised.
        default: p = 7; w = 6; break;
        }
    };
    double x, w, y, h;
    span(place.nX, x, w);
    span(place.nY, y, h);
    // A placement on one axis only shows the guide line it keeps to.
    auto guide = [](int n, double p, double w) { return n == -1 ? p : n == 1 ? p + w : p + w / 2; };
    // The guide follows the edge the block is placed by, or its middle. For {1, 3} the block spans
    // 11 to 17, so the line stands at 17; for {0, 3} it stands at 7 + 6 / 2 = 10, and for {2, 3}
    // at 3 + 14 / 2 = 10.
    if (place.nY == 3) Line(cr, guide(place.nX, x, w), 2, guide(place.nX, x, w), 18, k.accent, 1);
    if (place.nX == 3) Line(cr, 2, guide(place.nY, y, h), 18, guide(place.nY, y, h), k.accent, 1);
    // Comes last, so a guide through the middle shows just outside the block.
    Box(cr, x, y, w, h, reference == kKeyObject ? k.fore : k.accent);
}

// The placements of a palette in its order: the nine points, the three
// horizontal and the three vertical ones, then width, height and both
// fitted.
const CPlacement s_places[] = {
    {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1},
    {-1, 3}, {0, 3}, {1, 3}, {3, -1}, {3, 0}, {3, 1},
    {2, 3}, {3, 2}, {2, 2},
};

// A picture record holds a plain function pointer with no room for a placement, so reference and
// index are built in as template arguments. N is an index into the 18 entries of s_places and must
// stay from 0 to 17; Place<kSelection, 11> draws {1, 3} in a dashed frame.
template <EReference R, int N>
void Place(cairo_t* cr, const CInks& k)
{
    Placement(cr, k, R, s_places[N]);
}

// Spacing three blocks evenly: by their left, middle or right edges, by
// the gaps, or a gap typed in; the same down the page.
template <bool V, int N>
void Distribute(cairo_t* cr, const CInks& k)
{
    cairo_save(cr);
    if (V) {
        // Shift and quarter turn together send (x, y) to (20 - y, x), so the drawing for across
        // also serves for down the page and stays within the picture.
        cairo_translate(cr, 20, 0);
        cairo_rotate(cr, M_PI / 2);
    }
    // Three different widths with gaps of 2.5: the blocks lie at 2 to 6, 8.5 to 14.5 and 17 to 20,
    // each one 5 lower than the last.
    const double widths[] = {4, 6, 3};
    double x = 2;
    for (int i = 0; i < 3; ++i) {
        const double y = 3 + 5 * i;
        Box(cr, x, y, widths[i], 3.5, k.fore);
        x += widths[i] + 2.5;
    }
    // N chooses the kind: 0 to 2 draw three thin lines, shifted by 1.5 per step (3, 9, 15 for 0
    // and 6, 12, 18 for 2); 3 draws two thick bars, and 4 adds the number sign to them.
    if (N < 3) {
        // The guide lines at the edges the blocks share.
        for (double gx : {3.0, 9.0, 15.0}) Line(cr, gx + N * 1.5, 1, gx + N * 1.5, 19, k.accent, 1);
    } else {
        for (double gx : {7.0, 15.0}) Box(cr, gx - 1.25, 1, 1.5, 18, k.accent);
        if (N == 4) {
            // A number sign: the gap is typed in.
            cairo_move_to(cr, 13.5, 12.5);
            cairo_line_to(cr, 13.5, 19);
            cairo_move_to(cr, 16.5, 12.5);
            cairo_line_to(cr, 16.5, 19);
            cairo_move_to(cr, 12, 14.5);
            cairo_line_to(cr, 18, 14.5);
            cairo_move_to(cr, 12, 17);
            cairo_line_to(cr, 18, 17);
            Stroke(cr, k.light, 1);
        }
    }
    // The save is made for both directions, so this matches it whether or not the drawing was
    // turned.
    cairo_restore(cr);
}

// ---- tag maintenance ----

void Tag(cairo_t* cr, const CInks& k)
{
    // The tag keeps to y 6 to 14, which leaves room above and below for the two arrows of
    // TagFollow.
    Polygon(cr, {2, 6, 11, 6, 17, 10, 11, 14, 2, 14});
    Fill(cr, k.fore);
    cairo_arc(cr, 11.5, 10, 1.5, 0, 2 * M_PI);
    // The eyelet is painted and not cut out, so it shows in the accent ink on any background.
    Fill(cr, k.accent);
}
void TagFollow(cairo_t* cr, const CInks& k)
{
    Tag(cr, k);
    Arrow(cr, 4, 18, 15, 18, k.accent, 1.2);
    Arrow(cr, 15, 2, 4, 2, k.accent, 1.2);
}

// Serves as width and as height in both tables below.
constexpr int W = 20;

// A mode switch takes three ids: the switch, then its two states. The switch repeats the picture
// of one state: 33025 that of 33026, but 33164 that of 33166. KW_PLACES fills 15 ids in a row from
// its first, for points and single axes; the three fits are written out because the canvas ids
// jump from 33551 to 33553. The menu buttons borrow a drawing too: 33536 is the same picture as
// 33541, Place<kCanvas, 4>.
const CPicture s_toolBarPictures[] = {
    // The main bar.
    {57600, W, W, New, &s_normal, false},
    {57601, W, W, Open, &s_normal, false},
    {32777, W, W, Append, &s_normal, false},
    {57603, W, W, Save, &s_normal, false},
    {57604, W, W, SaveAs, &s_normal, false},
    {33137, W, W, SaveProofread, &s_normal, false},
    {32782, W, W, ExportStill, &s_normal, false},
    {32783, W, W, ExportMovie, &s_normal, false},
    {33841, W, W, KeyView, &s_normal, false},
    {33889, W, W, Foreground, &s_normal, false},
    {33872, W, W, Background, &s_normal, false},
    {33905, W, W, TextFrame, &s_normal, false},
    {33829, W, W, ZoomFit, &s_normal, false},
    {33826, W, W, ZoomIn, &s_normal, false},
    {33828, W, W, ZoomOut, &s_normal, false},
    {33827, W, W, Zoom100, &s_normal, false},
    {35907, W, W, EffectPreview, &s_normal, false},
    // The background menu.
    {33879, W, W, BackFill, &s_normal, false},
    {33874, W, W, BackBlack, &s_normal, false},
    {33875, W, W, BackGrey, &s_normal, false},
    {33876, W, W, BackWhite, &s_normal, false},
    {33877, W, W, BackColour, &s_normal, false},
    {33873, W, W, BackLattice, &s_normal, false},
    {33878, W, W, BackPicture, &s_normal, false},
    // The object bar and its drop-down bars.
    {33281, W, W, ToolSelect, &s_normal, false},
    {33282, W, W, ToolHand, &s_normal, false},
    {33283, W, W, ToolText, &s_normal, false},
    {33284, W, W, ToolTextBox, &s_normal, false},
    {33286, W, W, ToolPicture, &s_normal, false},
    {33288, W, W, ToolRect, &s_normal, false},
    {33289, W, W, ToolRoundRect, &s_normal, false},
    {33290, W, W, ToolEllipse, &s_normal, false},
    {33291, W, W, ToolSector, &s_normal, false},
    {33292, W, W, ToolRegPolygon, &s_normal, false},
    {33293, W, W, ToolStar, &s_normal, false},
    {33294, W, W, ToolPolygon, &s_normal, false},
    {33296, W, W, ToolLine, &s_normal, false},
    {33297, W, W, ToolPolyline, &s_normal, false},
    {33298, W, W, ToolBezier, &s_normal, false},
    {33299, W, W, ToolSpline, &s_normal, false},
    {33300, W, W, ToolFree, &s_normal, false},
    {33301, W, W, ToolGroup, &s_normal, false},
    {33302, W, W, ToolInSlide, &s_normal, false},
    {33303, W, W, ToolOutSlide, &s_normal, false},
    {33304, W, W, ToolAnime, &s_normal, false},
    {33305, W, W, Tool3D, &s_normal, false},
    {33306, W, W, ToolMovie, &s_normal, false},
    {33307, W, W, ToolContImage, &s_normal, false},
    {33308, W, W, ToolTextTimer, &s_normal, false},
    {33309, W, W, ToolPixTimer, &s_normal, false},
    {41088, W, W, ToolVideo, &s_normal, false},
    {41089, W, W, ToolLogo, &s_normal, false},
    // The edit bar.
    {ID_TEXT_BOLD, W, W, Bold, &s_normal, false},
    {ID_TEXT_ITALIC, W, W, Italic, &s_normal, false},
    {35520, W, W, TextDirection, &s_normal, false},
    {35537, W, W, AlignLeft, &s_normal, false},
    {35538, W, W, AlignCentre, &s_normal, false},
    {35539, W, W, AlignRight, &s_normal, false},
    {35601, W, W, Justify, &s_normal, false},
    {57635, W, W, Scissors, &s_normal, false},
    {57634, W, W, Copy, &s_normal, false},
    {57637, W, W, Paste, &s_normal, false},
    {57643, W, W, Undo, &s_normal, false},
    {57644, W, W, Redo, &s_normal, false},
    // The mode switches: the switch itself shows its first state.
    {33025, W, W, StyleInherit, &s_normal, false},
    {33026, W, W, StyleInherit, &s_normal, false},
    {33027, W, W, StyleFixed, &s_normal, false},
    {33028, W, W, DragWhole, &s_normal, false},
    {33029, W, W, DragWhole, &s_normal, false},
    {33030, W, W, DragPart, &s_normal, false},
    {33031, W, W, LayerOne, &s_normal, false},
    {33032, W, W, LayerOne, &s_normal, false},
    {33033, W, W, LayerAll, &s_normal, false},
    {33168, W, W, ClickAll, &s_normal, false},
    {33169, W, W, ClickAll, &s_normal, false},
    {33170, W, W, ClickValid, &s_normal, false},
    {33034, W, W, ResizeCorner, &s_normal, false},
    {33035, W, W, ResizeCorner, &s_normal, false},
    {33036, W, W, ResizeCentre, &s_normal, false},
    {33037, W, W, GroupMembers, &s_normal, false},
    {33038, W, W, GroupMembers, &s_normal, false},
    {33039, W, W, GroupWhole, &s_normal, false},
    {33040, W, W, JudgeFrame, &s_normal, false},
    {33041, W, W, JudgeFrame, &s_normal, false},
    {33042, W, W, JudgeBody, &s_normal, false},
    {33164, W, W, WorkAreaOn, &s_normal, false},
    {33165, W, W, WorkAreaOff, &s_normal, false},
    {33166, W, W, WorkAreaOn, &s_normal, false},
    // The placement palettes: on the canvas, in the selection, to the key
    // object, and their menu buttons.
    {33536, W, W, Place<kCanvas, 4>, &s_normal, false},
    {33568, W, W, Place<kSelection, 4>, &s_normal, false},
    {33760, W, W, Place<kKeyObject, 4>, &s_normal, false},
    {33600, W, W, Distribute<false, 3>, &s_normal, false},
#define KW_PLACES(first, ref)                                                                                        \
    {first + 0, W, W, Place<ref, 0>, &s_normal, false}, {first + 1, W, W, Place<ref, 1>, &s_normal, false},           \
        {first + 2, W, W, Place<ref, 2>, &s_normal, false}, {first + 3, W, W, Place<ref, 3>, &s_normal, false},       \
        {first + 4, W, W, Place<ref, 4>, &s_normal, false}, {first + 5, W, W, Place<ref, 5>, &s_normal, false},       \
        {first + 6, W, W, Place<ref, 6>, &s_normal, false}, {first + 7, W, W, Place<ref, 7>, &s_normal, false},       \
        {first + 8, W, W, Place<ref, 8>, &s_normal, false}, {first + 9, W, W, Place<ref, 9>, &s_normal, false},       \
        {first + 10, W, W, Place<ref, 10>, &s_normal, false}, {first + 11, W, W, Place<ref, 11>, &s_normal, false},   \
        {first + 12, W, W, Place<ref, 12>, &s_normal, false}, {first + 13, W, W, Place<ref, 13>, &s_normal, false},   \
        {first + 14, W, W, Place<ref, 14>, &s_normal, false}
    // The canvas palette leaves 33552 out before its three fits.
    KW_PLACES(33537u, kCanvas),
    {33553, W, W, Place<kCanvas, 15>, &s_normal, false},
    {33554, W, W, Place<kCanvas, 16>, &s_normal, false},
    {33555, W, W, Place<kCanvas, 17>, &s_normal, false},
    KW_PLACES(33569u, kSelection),
    {33584, W, W, Place<kSelection, 15>, &s_normal, false},
    {33585, W, W, Place<kSelection, 16>, &s_normal, false},
    {33586, W, W, Place<kSelection, 17>, &s_normal, false},
    KW_PLACES(33761u, kKeyObject),
    {33776, W, W, Place<kKeyObject, 15>, &s_normal, false},
    {33777, W, W, Place<kKeyObject, 16>, &s_normal, false},
    {33778, W, W, Place<kKeyObject, 17>, &s_normal, false},
#undef KW_PLACES
    {33601, W, W, Distribute<false, 0>, &s_normal, false},
    {33602, W, W, Distribute<false, 1>, &s_normal, false},
    {33603, W, W, Distribute<false, 2>, &s_normal, false},
    {33604, W, W, Distribute<false, 3>, &s_normal, false},
    {33605, W, W, Distribute<false, 4>, &s_normal, false},
    {33606, W, W, Distribute<true, 0>, &s_normal, false},
    {33607, W, W, Distribute<true, 1>, &s_normal, false},
    {33608, W, W, Distribute<true, 2>, &s_normal, false},
    {33609, W, W, Distribute<true, 3>, &s_normal, false},
    {33610, W, W, Distribute<true, 4>, &s_normal, false},
    // The tag bar.
    {38403, W, W, Tag, &s_normal, false},
    {38404, W, W, TagFollow, &s_normal, false},
};

// The object kinds of the layer list's rows, drawn as the tools that make
// them; a group is a folder, open or closed.
void FolderClosed(cairo_t* cr, const CInks& k)
{
    // One shape in a single ink; Open, used for the other folder state, adds the accent front.
    Polygon(cr, {1, 4, 7, 4, 9, 6, 19, 6, 19, 16, 1, 16});
    Fill(cr, k.fore);
}
// Most rows point at the tool bar's drawings, so changing one of those changes the layer list as
// well. Some ids share a picture, such as 21463 and 21464. 21278 is ToolPicture again, in the
// disabled inks.
const CPicture s_kindPictures[] = {
    {21264, W, W, ToolText, &s_normal, false},      {21280, W, W, ToolTextBox, &s_normal, false},
    {21270, W, W, ToolLine, &s_normal, false},      {21271, W, W, ToolPolyline, &s_normal, false},
    {21266, W, W, ToolRect, &s_normal, false},      {21267, W, W, ToolEllipse, &s_normal, false},
    {21268, W, W, ToolRegPolygon, &s_normal, false}, {21269, W, W, ToolPolygon, &s_normal, false},
    {21272, W, W, ToolBezier, &s_normal, false},    {21273, W, W, ToolSpline, &s_normal, false},
    {21265, W, W, ToolPicture, &s_normal, false},   {21278, W, W, ToolPicture, &s_disabled, false},
    {21263, W, W, Open, &s_normal, false},          {21262, W, W, FolderClosed, &s_normal, false},
    {21463, W, W, TextFrame, &s_normal, false},     {21464, W, W, TextFrame, &s_normal, false},
    {21465, W, W, DragWhole, &s_normal, false},     {21466, W, W, DragWhole, &s_normal, false},
    {21525, W, W, Scissors, &s_normal, false},      {21526, W, W, Scissors, &s_normal, false},
    {21274, W, W, ToolInSlide, &s_normal, false},   {21467, W, W, ToolInSlide, &s_normal, false},
    {21275, W, W, ToolOutSlide, &s_normal, false},  {21468, W, W, ToolOutSlide, &s_normal, false},
    {21276, W, W, ToolAnime, &s_normal, false},     {21277, W, W, ToolMovie, &s_normal, false},
    {21279, W, W, Tool3D, &s_normal, false},        {21522, W, W, ToolContImage, &s_normal, false},
    {21528, W, W, ToolVideo, &s_normal, false},     {21530, W, W, ToolPixTimer, &s_normal, false},
    {21529, W, W, ToolTextTimer, &s_normal, false}, {21545, W, W, EffectPreview, &s_normal, false},
    {21532, W, W, ToolLogo, &s_normal, false},
};

} // namespace

// ZoomIn lies in the unnamed namespace and cannot be called from other sources; this passes the
// call on, inks included.
void DrawToolBarZoomIn(cairo_t* cr, const CInks& k) { ZoomIn(cr, k); }
void DrawToolBarZoomOut(cairo_t* cr, const CInks& k) { ZoomOut(cr, k); }

// Stores the number of rows through pnCount, which must not be null, and returns the first row.
const CPicture* ToolBarPictures(size_t* pnCount)
{
    *pnCount = std::size(s_toolBarPictures);
    // Static storage, valid for as long as the program runs; the caller reads it and does not free
    // it.
    return s_toolBarPictures;
}

// Works like ToolBarPictures for the second table, so the two counts must not be mixed up.
const CPicture* ObjectKindPictures(size_t* pnCount)
{
    *pnCount = std::size(s_kindPictures);
    return s_kindPictures;
}
