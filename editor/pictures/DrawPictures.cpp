// Draws the editor's own pictures and writes them as PNG files, with the
// resource list that compiles them into the control kit:
//   kwpictures <folder>
// writes <folder>/<id>.png for every picture and <folder>/pictures.qrc.
// Each picture is drawn in its small pixel grid; the second of a button's
// pair is the same drawing in the greys of a disabled control.

#include "PictureKit.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A waste bin: lid with its grip, tapered body with three slots.
void DrawDelete(cairo_t* cr, const CInks& k)
{
    cairo_rectangle(cr, 5, 1, 5, 3);
    Fill(cr, k.fore);
    cairo_rectangle(cr, 6, 2, 3, 1);
    Cut(cr);
    cairo_rectangle(cr, 1, 4, 13, 2);
    Fill(cr, k.fore);
    Polygon(cr, {2.5, 7, 12.5, 7, 11.5, 15, 3.5, 15});
    Fill(cr, k.fore);
    for (int x : {5, 7, 9}) {
        cairo_rectangle(cr, x, 8, 1, 5);
        Cut(cr);
    }
}

// Lines of a list with a plus at the end (append) or between two of them
// (insert), the new place marked in the accent colour.
void DrawListPlus(cairo_t* cr, const CInks& k, bool bInsert)
{
    const double yPlus = bInsert ? 7.5 : 12.5;
    const double rows[2] = {2, bInsert ? 12.0 : 6.0};
    for (double y : rows) {
        cairo_rectangle(cr, 1, y, 9, 2);
        Fill(cr, k.fore);
    }
    Line(cr, 1, yPlus, 8, yPlus, k.accent, 2);
    Line(cr, 12, yPlus - 3.5, 12, yPlus + 3.5, k.light, 2);
    Line(cr, 8.5, yPlus, 15.5, yPlus, k.light, 2);
}
void DrawListAppend(cairo_t* cr, const CInks& k) { DrawListPlus(cr, k, false); }
void DrawListInsert(cairo_t* cr, const CInks& k) { DrawListPlus(cr, k, true); }

// A pipette, bulb at the top right and tip at the bottom left, the glass
// holding a drop of colour.
void DrawEyedropper(cairo_t* cr, const CInks& k)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc(cr, 12, 4, 2.7, 0, 2 * M_PI);
    Fill(cr, k.fore);
    Line(cr, 8.3, 4.7, 11.3, 7.7, k.fore, 2);        // collar
    Line(cr, 9.3, 6.7, 3.6, 12.4, k.fore, 2.6);      // glass
    Line(cr, 7.3, 8.7, 4.2, 11.8, k.accent, 1.1);    // the drop inside
    Line(cr, 3.6, 12.4, 1.8, 14.2, k.fore, 1.2);     // tip
}

// A diskette: body with a cut corner, shutter and label.
void DrawSave(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {1, 1, 12, 1, 15, 4, 15, 15, 1, 15});
    Fill(cr, k.accent);
    cairo_rectangle(cr, 4, 1, 7, 5);
    Fill(cr, k.fore);
    cairo_rectangle(cr, 8, 2, 2, 3);
    Cut(cr);
    cairo_rectangle(cr, 3, 8, 10, 6);
    Fill(cr, k.light);
    for (int y : {10, 12}) {
        cairo_rectangle(cr, 5, y, 6, 1);
        Fill(cr, k.accent);
    }
}

// The sign of details to open: a lower-case "i" in a disc.
void DrawInfo(cairo_t* cr, const CInks& k)
{
    cairo_arc(cr, 8, 8, 7, 0, 2 * M_PI);
    Fill(cr, k.accent);
    cairo_arc(cr, 8, 4.5, 1.25, 0, 2 * M_PI);
    Fill(cr, k.light);
    cairo_rectangle(cr, 7, 7, 2, 6);
    Fill(cr, k.light);
}

// The key as a checkerboard, the usual sign of see-through pixels, framed.
void DrawKey(cairo_t* cr, const CInks& k)
{
    const CRgb dark{k.light.r * 0.6, k.light.g * 0.6, k.light.b * 0.6};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            cairo_rectangle(cr, 2 + 3 * col, 2 + 3 * row, 3, 3);
            Fill(cr, (row + col) % 2 == 0 ? k.light : dark);
        }
    }
    cairo_rectangle(cr, 1.5, 1.5, 13, 13);
    cairo_set_source_rgb(cr, k.fore.r, k.fore.g, k.fore.b);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A folder with its tab: a class of the font tree.
void DrawFontClass(cairo_t* cr, const CInks&)
{
    Polygon(cr, {2.5, 3, 7.5, 3, 9, 4.5, 17.5, 4.5, 17.5, 13.5, 2.5, 13.5});
    Fill(cr, Rgb(214, 164, 62));
    Polygon(cr, {2.5, 6.5, 17.5, 6.5, 17.5, 13.5, 2.5, 13.5});
    Fill(cr, Rgb(246, 206, 112));
}

// A letter on a card: a font of the font tree.
void DrawFontFace(cairo_t* cr, const CInks&)
{
    cairo_rectangle(cr, 4, 1.5, 12, 13);
    Fill(cr, Rgb(236, 236, 236));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Polygon(cr, {6.2, 13, 9.2, 3.5, 10.8, 3.5, 13.8, 13, 12.2, 13, 11.5, 10.6, 8.5, 10.6, 7.8, 13});
    Polygon(cr, {8.9, 9.2, 11.1, 9.2, 10, 5.6});
    Fill(cr, Rgb(40, 72, 130));
}

// ---- the canvas status row ----

// A cross-hair: the mouse position field.
void DrawPointer(cairo_t* cr, const CInks& k)
{
    Line(cr, 8, 1, 8, 15, k.fore, 1);
    Line(cr, 1, 8, 15, 8, k.fore, 1);
    cairo_arc(cr, 8, 8, 4, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, k.accent.r, k.accent.g, k.accent.b);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Two chain links: width and height kept together.
void DrawChainLink(cairo_t* cr, const CInks& k)
{
    cairo_rectangle(cr, 1.5, 5.5, 7, 5);
    cairo_set_source_rgb(cr, k.fore.r, k.fore.g, k.fore.b);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_rectangle(cr, 7.5, 5.5, 7, 5);
    cairo_set_source_rgb(cr, k.accent.r, k.accent.g, k.accent.b);
    cairo_stroke(cr);
}

// The aspect link of the image pages, two rows tall: a closed chain
// (linked) or the chain opened in the middle (broken).
void DrawAspectLink(cairo_t* cr, bool bOpen)
{
    const CInks& k = s_normal;
    const double dGap = bOpen ? 3 : 0;
    RoundedRectPath(cr, 4.5, 2.5 - dGap / 2, 7, 16, 3.5);
    cairo_set_source_rgb(cr, k.fore.r, k.fore.g, k.fore.b);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    RoundedRectPath(cr, 4.5, 13.5 + dGap / 2, 7, 16, 3.5);
    cairo_set_source_rgb(cr, k.accent.r, k.accent.g, k.accent.b);
    cairo_stroke(cr);
}
void DrawAspectLinked(cairo_t* cr, const CInks&) { DrawAspectLink(cr, false); }
void DrawAspectBroken(cairo_t* cr, const CInks&) { DrawAspectLink(cr, true); }

// A per-cent sign: sizes as percentages.
void DrawPercent(cairo_t* cr, const CInks& k)
{
    Line(cr, 12, 3, 4, 13, k.fore, 1.5);
    for (double c : {4.5, 11.5}) {
        cairo_arc(cr, c, c, 2, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, k.accent.r, k.accent.g, k.accent.b);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

// ---- the common property page ----

// The face editor's fill kinds: a plain square (single colour), a square
// shading from light to dark (gradation) and a square of tiles (texture),
// each framed in the shape's ink.
void FillFrame(cairo_t* cr, const CInks& k)
{
    cairo_rectangle(cr, 2.5, 2.5, 11, 11);
    cairo_set_source_rgb(cr, k.fore.r, k.fore.g, k.fore.b);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}
void DrawFillSingle(cairo_t* cr, const CInks& k)
{
    cairo_rectangle(cr, 3, 3, 10, 10);
    Fill(cr, k.light);
    FillFrame(cr, k);
}
void DrawFillGradation(cairo_t* cr, const CInks& k)
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(3, 3, 13, 13);
    cairo_pattern_add_color_stop_rgb(pattern, 0, k.light.r, k.light.g, k.light.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, k.accent.r * 0.4, k.accent.g * 0.4, k.accent.b * 0.4);
    cairo_rectangle(cr, 3, 3, 10, 10);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    FillFrame(cr, k);
}
// A key ramp: the light ink fading to black, in greys only.
void DrawKeyGradation(cairo_t* cr, const CInks& k)
{
    const double grey = (k.light.r + k.light.g + k.light.b) / 3;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(3, 3, 13, 13);
    cairo_pattern_add_color_stop_rgb(pattern, 0, grey, grey, grey);
    cairo_pattern_add_color_stop_rgb(pattern, 1, 0, 0, 0);
    cairo_rectangle(cr, 3, 3, 10, 10);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    FillFrame(cr, k);
}
void DrawFillTexture(cairo_t* cr, const CInks& k)
{
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            cairo_rectangle(cr, 3 + 3.4 * col, 3 + 3.4 * row, 3, 3);
            Fill(cr, (row + col) % 2 == 0 ? k.accent : k.light);
        }
    }
    FillFrame(cr, k);
}

// The colour label: a spectrum from red through the hues back to red,
// fading to white at the top.
void DrawSpectrum(cairo_t* cr, const CInks& k)
{
    const bool bGrey = &k == &s_disabled;
    cairo_pattern_t* hues = cairo_pattern_create_linear(2, 0, 14, 0);
    const double stops[][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    for (size_t i = 0; i < std::size(stops); ++i) {
        const double* c = stops[i];
        // The twin's hues turn dark, below the button face, under the light fade.
        const double grey = 0.2 + (c[0] + c[1] + c[2]) / 3 * 0.06;
        cairo_pattern_add_color_stop_rgb(hues, static_cast<double>(i) / 6, bGrey ? grey : c[0], bGrey ? grey : c[1],
                                         bGrey ? grey : c[2]);
    }
    cairo_rectangle(cr, 2, 2, 12, 12);
    cairo_set_source(cr, hues);
    cairo_fill(cr);
    cairo_pattern_destroy(hues);
    cairo_pattern_t* white = cairo_pattern_create_linear(0, 2, 0, 9);
    cairo_pattern_add_color_stop_rgba(white, 0, k.light.r, k.light.g, k.light.b, 0.9);
    cairo_pattern_add_color_stop_rgba(white, 1, k.light.r, k.light.g, k.light.b, 0);
    cairo_rectangle(cr, 2, 2, 12, 12);
    cairo_set_source(cr, white);
    cairo_fill(cr);
    cairo_pattern_destroy(white);
    FillFrame(cr, k);
}

// A light bulb: the object is shown (lit) or hidden (faded).
void DrawBulb(cairo_t* cr, const CInks& k)
{
    cairo_arc(cr, 8, 6.5, 4.5, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, k.accent.r, k.accent.g, k.accent.b);
    cairo_fill(cr);
    cairo_rectangle(cr, 5.5, 11, 5, 3.5);
    cairo_set_source_rgb(cr, k.fore.r, k.fore.g, k.fore.b);
    cairo_fill(cr);
}
const CInks s_bulbLit{Rgb(226, 226, 226), Rgb(255, 214, 64), Rgb(250, 250, 250)};

// A padlock, optionally in a frame (the full lock).
void Padlock(cairo_t* cr, const CInks& k, bool bFramed)
{
    cairo_arc(cr, 8, 7, 3, M_PI, 2 * M_PI);
    cairo_set_source_rgb(cr, k.fore.r, k.fore.g, k.fore.b);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_rectangle(cr, 4, 7, 8, 6);
    cairo_fill(cr);
    if (bFramed) {
        cairo_rectangle(cr, 0.5, 0.5, 15, 15);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
}
void DrawPadlock(cairo_t* cr, const CInks& k) { Padlock(cr, k, false); }
void DrawFramedPadlock(cairo_t* cr, const CInks& k) { Padlock(cr, k, true); }
const CInks s_grey{Rgb(170, 170, 170), Rgb(140, 140, 140), Rgb(200, 200, 200)};
// What a hidden or locked group passes on to its members: on the layer
// list's dark rows, and below the group's own grey padlock.
const CInks s_inherited{Rgb(112, 112, 112), Rgb(96, 96, 96), Rgb(128, 128, 128)};

// ---- the text and figure property pages ----
// Character attributes as buttons, measures as labels: a shape in the
// foreground ink, the measured part in the accent.

// A line with a head at each end (or at the end only).
void Arrow(cairo_t* cr, double x0, double y0, double x1, double y1, const CRgb& c, bool bBoth)
{
    Line(cr, x0, y0, x1, y1, c, 1);
    const double a = std::atan2(y1 - y0, x1 - x0);
    const auto head = [&](double x, double y, double dir) {
        Polygon(cr, {x, y, x - 3 * std::cos(dir - 0.6), y - 3 * std::sin(dir - 0.6), x - 3 * std::cos(dir + 0.6),
                     y - 3 * std::sin(dir + 0.6)});
        Fill(cr, c);
    };
    head(x1, y1, a);
    if (bBoth) head(x0, y0, a + M_PI);
}

// A heavy B.
void DrawBold(cairo_t* cr, const CInks& k)
{
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 4.5, 2);
    cairo_line_to(cr, 4.5, 14);
    cairo_move_to(cr, 3, 3.5);
    cairo_line_to(cr, 9, 3.5);
    cairo_arc(cr, 9, 5.75, 2.25, -0.5 * M_PI, 0.5 * M_PI);
    cairo_line_to(cr, 4.5, 8);
    cairo_move_to(cr, 4.5, 8);
    cairo_line_to(cr, 9.5, 8);
    cairo_arc(cr, 9.5, 10.25, 2.25, -0.5 * M_PI, 0.5 * M_PI);
    cairo_line_to(cr, 3, 12.5);
    Stroke(cr, k.fore, 3);
}

// A slanted I with its serifs.
void DrawItalic(cairo_t* cr, const CInks& k)
{
    Line(cr, 10, 2.5, 6, 13.5, k.fore, 2);
    Line(cr, 7, 2.5, 13, 2.5, k.fore, 1.5);
    Line(cr, 3, 13.5, 9, 13.5, k.fore, 1.5);
}

// Letters of their own widths, a narrow one beside a wide one.
void DrawProportional(cairo_t* cr, const CInks& k)
{
    cairo_rectangle(cr, 2, 4, 2, 9);
    Fill(cr, k.fore);
    cairo_rectangle(cr, 6, 4, 8, 9);
    Fill(cr, k.fore);
    cairo_rectangle(cr, 8, 6, 4, 5);
    Cut(cr);
    Line(cr, 1, 14.5, 15, 14.5, k.accent, 1);
}

// Text lines across, or down the picture.
void TextLines(cairo_t* cr, const CInks& k, bool bDown)
{
    for (int i = 0; i < 3; ++i) {
        const double d = 3.5 + 3 * i;
        if (bDown) Line(cr, 12.5 - 3 * i, 2, 12.5 - 3 * i, 10, k.fore, 1.5);
        else Line(cr, 2, d, 10, d, k.fore, 1.5);
    }
    if (bDown) Arrow(cr, 14, 9, 14, 15, k.accent, false);
    else Arrow(cr, 8, 13.5, 15, 13.5, k.accent, false);
}
void DrawHorizontal(cairo_t* cr, const CInks& k) { TextLines(cr, k, false); }
void DrawVertical(cairo_t* cr, const CInks& k) { TextLines(cr, k, true); }

// Lines of several lengths against the left, the middle or the right.
void Justified(cairo_t* cr, const CInks& k, int nSide)
{
    const double lengths[] = {12, 8, 10, 6};
    for (int i = 0; i < 4; ++i) {
        const double w = lengths[i];
        const double x = nSide == 0 ? 2 : nSide == 1 ? 8 - w / 2 : 14 - w;
        Line(cr, x, 3.5 + 3 * i, x + w, 3.5 + 3 * i, i == 0 ? k.accent : k.fore, 1.5);
    }
}
void DrawJustifyLeft(cairo_t* cr, const CInks& k) { Justified(cr, k, 0); }
void DrawJustifyCentre(cairo_t* cr, const CInks& k) { Justified(cr, k, 1); }
void DrawJustifyRight(cairo_t* cr, const CInks& k) { Justified(cr, k, 2); }

// A shape and its outline turned over the dashed axis.
void DrawMirror(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {7, 3, 7, 13, 1.5, 13});
    Fill(cr, k.fore);
    Polygon(cr, {9.5, 3.5, 9.5, 12.5, 14, 12.5});
    Stroke(cr, k.accent, 1);
    const double dash[] = {1, 1};
    cairo_set_dash(cr, dash, 2, 0);
    Line(cr, 8.25, 1, 8.25, 15, k.light, 0.5);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// A letter standing on a line and its fading image below it.
void DrawReflect(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {3, 8, 8, 1, 13, 8});
    Fill(cr, k.fore);
    Line(cr, 1, 9, 15, 9, k.light, 1);
    Polygon(cr, {4.5, 10, 8, 14.5, 11.5, 10});
    cairo_set_source_rgba(cr, k.accent.r, k.accent.g, k.accent.b, 0.6);
    cairo_fill(cr);
}

// An A: the font's face.
void DrawFontName(cairo_t* cr, const CInks& k)
{
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Polygon(cr, {2, 14, 6.8, 2, 9.2, 2, 14, 14, 11.6, 14, 10.6, 11, 5.4, 11, 4.4, 14});
    Polygon(cr, {6, 9, 10, 9, 8, 4});
    Fill(cr, k.fore);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// A large and a small letter block: the size.
void DrawFontSize(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {1, 14, 5.5, 2, 10, 14});
    Fill(cr, k.fore);
    Polygon(cr, {10, 14, 12.5, 8, 15, 14});
    Fill(cr, k.accent);
}

// A block with a measure across it or along it.
void DrawCharWidth(cairo_t* cr, const CInks& k)
{
    cairo_rectangle(cr, 3, 2, 10, 8);
    Fill(cr, k.fore);
    Arrow(cr, 2, 13, 14, 13, k.accent, true);
}
void DrawCharHeight(cairo_t* cr, const CInks& k)
{
    cairo_rectangle(cr, 2, 3, 8, 10);
    Fill(cr, k.fore);
    Arrow(cr, 13, 2, 13, 14, k.accent, true);
}

// The room between two letters, or between two lines.
void DrawCharSpacing(cairo_t* cr, const CInks& k)
{
    cairo_rectangle(cr, 1, 2, 4, 9);
    cairo_rectangle(cr, 11, 2, 4, 9);
    Fill(cr, k.fore);
    Arrow(cr, 5, 13.5, 11, 13.5, k.accent, true);
}
void DrawLineSpacing(cairo_t* cr, const CInks& k)
{
    Line(cr, 1, 2.5, 10, 2.5, k.fore, 2);
    Line(cr, 1, 13.5, 10, 13.5, k.fore, 2);
    Arrow(cr, 13, 4, 13, 12, k.accent, true);
}

// A line of text turned, or one letter turned, with the turning arrow.
void DrawLineRotation(cairo_t* cr, const CInks& k)
{
    Line(cr, 2, 13, 11, 4, k.fore, 2.5);
    cairo_arc(cr, 2, 13, 11, -0.5 * M_PI, -0.3 * M_PI);
    Stroke(cr, k.accent, 1);
    Arrow(cr, 8.2, 3.9, 8.5, 3.3, k.accent, false);
}
void DrawCharRotation(cairo_t* cr, const CInks& k)
{
    cairo_save(cr);
    cairo_translate(cr, 8, 8);
    cairo_rotate(cr, 0.4);
    cairo_rectangle(cr, -3, -4, 6, 8);
    cairo_restore(cr);
    Fill(cr, k.fore);
    cairo_arc(cr, 8, 8, 6.5, 0.9 * M_PI, 1.6 * M_PI);
    Stroke(cr, k.accent, 1);
    Arrow(cr, 7, 1.6, 9.5, 1.7, k.accent, false);
}

// A square slanted sideways or upwards.
void DrawDistortX(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {5, 3, 14, 3, 11, 13, 2, 13});
    Fill(cr, k.fore);
    Arrow(cr, 9, 1.5, 15, 1.5, k.accent, false);
}
void DrawDistortY(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {3, 5, 13, 2, 13, 11, 3, 14});
    Fill(cr, k.fore);
    Arrow(cr, 14.5, 8, 14.5, 1, k.accent, false);
}

// An arrow head on its shaft, pointing up: the measure across its base,
// along it, or the point on the shaft where its back reaches.
void ArrowHead(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {8, 1, 13, 10, 3, 10});
    Fill(cr, k.fore);
    Line(cr, 8, 10, 8, 15, k.fore, 1.5);
}
void DrawArrowSize(cairo_t* cr, const CInks& k)
{
    ArrowHead(cr, k);
    Arrow(cr, 1, 12.5, 15, 12.5, k.accent, true);
}
void DrawArrowLength(cairo_t* cr, const CInks& k)
{
    ArrowHead(cr, k);
    Arrow(cr, 14.5, 1, 14.5, 10, k.accent, true);
}
void DrawArrowBack(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {8, 1, 13, 10, 8, 7, 3, 10});
    Fill(cr, k.fore);
    Line(cr, 8, 7, 8, 15, k.fore, 1.5);
    cairo_arc(cr, 8, 7, 1.8, 0, 2 * M_PI);
    Fill(cr, k.accent);
}
// A joint marker's square with its size.
void DrawJointSize(cairo_t* cr, const CInks& k)
{
    cairo_rectangle(cr, 3, 1, 9, 9);
    Fill(cr, k.fore);
    Line(cr, 0, 5.5, 16, 5.5, k.fore, 1);
    Arrow(cr, 3, 13, 12, 13, k.accent, true);
}

// A screen with one to four bars for SD, HD, 4K and 8K; the reduced
// display of 4K and 8K has a broken outline.
void DrawScreen(cairo_t* cr, int nBars, bool bReduced)
{
    cairo_rectangle(cr, 1.5, 2.5, 17, 11);
    cairo_set_source_rgb(cr, 0.89, 0.89, 0.89);
    cairo_set_line_width(cr, 1);
    if (bReduced) {
        const double dash[] = {2, 1};
        cairo_set_dash(cr, dash, 2, 0);
    }
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    for (int i = 0; i < nBars; ++i) {
        cairo_rectangle(cr, 4 + 3.5 * i, 11 - 2 * i, 2.5, 1.5 + 2 * i);
        Fill(cr, Rgb(96, 160, 228));
    }
}
void DrawFormatSD(cairo_t* cr, const CInks&) { DrawScreen(cr, 1, false); }
void DrawFormatHD(cairo_t* cr, const CInks&) { DrawScreen(cr, 2, false); }
void DrawFormat4K(cairo_t* cr, const CInks&) { DrawScreen(cr, 3, false); }
void DrawFormat8K(cairo_t* cr, const CInks&) { DrawScreen(cr, 4, false); }
void DrawFormat4KReduced(cairo_t* cr, const CInks&) { DrawScreen(cr, 3, true); }
void DrawFormat8KReduced(cairo_t* cr, const CInks&) { DrawScreen(cr, 4, true); }

// ---- the canvas cursors ----
// 32 by 32 with a see-through background. The drawing tools show a cross
// whose centre (7, 7) is the hot spot and the tool's sign at the lower
// right; the hand and the rotation sign have their hot spot at (8, 8).

// A stroke of the current path in black over a white border, so the
// cursor shows on any picture.
void Outline(cairo_t* cr, double dWidth = 1)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, dWidth + 2);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, dWidth);
    cairo_stroke(cr);
}

void Cross(cairo_t* cr)
{
    cairo_move_to(cr, 7.5, 0);
    cairo_line_to(cr, 7.5, 15);
    cairo_move_to(cr, 0, 7.5);
    cairo_line_to(cr, 15, 7.5);
    Outline(cr);
}

void SignText(cairo_t* cr)
{
    cairo_move_to(cr, 16.5, 17.5);
    cairo_line_to(cr, 26.5, 17.5);
    cairo_move_to(cr, 21.5, 17.5);
    cairo_line_to(cr, 21.5, 28.5);
    Outline(cr, 2);
}

void CursorText(cairo_t* cr, const CInks&) { Cross(cr); SignText(cr); }
void CursorTextBox(cairo_t* cr, const CInks&)
{
    Cross(cr);
    cairo_rectangle(cr, 14.5, 14.5, 15, 16);
    Outline(cr);
    SignText(cr);
}
void CursorRect(cairo_t* cr, const CInks&) { Cross(cr); cairo_rectangle(cr, 15.5, 17.5, 14, 11); Outline(cr); }
void CursorRoundRect(cairo_t* cr, const CInks&)
{
    Cross(cr);
    RoundedRectPath(cr, 15.5, 17.5, 14, 11, 4);
    Outline(cr);
}
void CursorEllipse(cairo_t* cr, const CInks&) { Cross(cr); cairo_arc(cr, 22.5, 23, 6.5, 0, 2 * M_PI); Outline(cr); }
void CursorSector(cairo_t* cr, const CInks&)
{
    Cross(cr);
    cairo_move_to(cr, 22.5, 23);
    cairo_arc(cr, 22.5, 23, 7, 0, 1.5 * M_PI);
    cairo_close_path(cr);
    Outline(cr);
}
void RegularShape(cairo_t* cr, int nCorners, bool bStar)
{
    const int n = bStar ? 2 * nCorners : nCorners;
    for (int i = 0; i < n; ++i) {
        const double r = bStar && i % 2 == 1 ? 3.2 : 7.5;
        const double a = -M_PI / 2 + 2 * M_PI * i / n;
        const double x = 22.5 + r * std::cos(a), y = 23 + r * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    Outline(cr);
}
void CursorRegPolygon(cairo_t* cr, const CInks&) { Cross(cr); RegularShape(cr, 6, false); }
void CursorStar(cairo_t* cr, const CInks&) { Cross(cr); RegularShape(cr, 5, true); }
void CursorPolygon(cairo_t* cr, const CInks&)
{
    Cross(cr);
    Polygon(cr, {16.5, 27.5, 18.5, 16.5, 29.5, 19.5, 25.5, 23.5, 28.5, 29.5});
    Outline(cr);
}
void CursorLine(cairo_t* cr, const CInks&) { Cross(cr); cairo_move_to(cr, 16, 29); cairo_line_to(cr, 29, 16); Outline(cr); }
void CursorPolyline(cairo_t* cr, const CInks&)
{
    Cross(cr);
    cairo_move_to(cr, 15.5, 29.5);
    cairo_line_to(cr, 19.5, 17.5);
    cairo_line_to(cr, 24.5, 27.5);
    cairo_line_to(cr, 29.5, 16.5);
    Outline(cr);
}
void CursorBezier(cairo_t* cr, const CInks&)
{
    Cross(cr);
    cairo_move_to(cr, 15.5, 28.5);
    cairo_curve_to(cr, 17, 14, 28, 31, 29.5, 16.5);
    Outline(cr);
    cairo_move_to(cr, 15.5, 28.5);
    cairo_line_to(cr, 17.5, 16.5);
    Outline(cr);
}
void CursorSpline(cairo_t* cr, const CInks&)
{
    Cross(cr);
    cairo_move_to(cr, 15.5, 26.5);
    cairo_curve_to(cr, 19, 12, 24, 34, 29.5, 18.5);
    Outline(cr);
}
void CursorFree(cairo_t* cr, const CInks&)
{
    Cross(cr);
    cairo_move_to(cr, 15.5, 22.5);
    cairo_curve_to(cr, 17, 16, 19, 30, 22, 22);
    cairo_curve_to(cr, 24, 16, 27, 30, 29.5, 21.5);
    Outline(cr);
}
void CursorGroup(cairo_t* cr, const CInks&)
{
    Cross(cr);
    const double dash[] = {2, 1};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_rectangle(cr, 14.5, 15.5, 16, 15);
    Outline(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_rectangle(cr, 17.5, 18.5, 6, 5);
    cairo_rectangle(cr, 21.5, 22.5, 6, 5);
    Outline(cr);
}
void SlideSign(cairo_t* cr, bool bOut)
{
    cairo_rectangle(cr, 20.5, 16.5, 9, 13);
    Outline(cr);
    const double x0 = bOut ? 24 : 14, x1 = bOut ? 31 : 24;
    cairo_move_to(cr, x0, 23);
    cairo_line_to(cr, x1, 23);
    cairo_move_to(cr, x1 - 3, 20);
    cairo_line_to(cr, x1, 23);
    cairo_line_to(cr, x1 - 3, 26);
    Outline(cr);
}
void CursorInSlide(cairo_t* cr, const CInks&) { Cross(cr); SlideSign(cr, false); }
void CursorOutSlide(cairo_t* cr, const CInks&) { Cross(cr); SlideSign(cr, true); }
void CursorAnime(cairo_t* cr, const CInks&)
{
    Cross(cr);
    cairo_rectangle(cr, 15.5, 17.5, 14, 11);
    Outline(cr);
    for (double x : {18.5, 22.5, 26.5}) {
        cairo_move_to(cr, x, 17.5);
        cairo_line_to(cr, x, 28.5);
    }
    Outline(cr);
}
void Cursor3D(cairo_t* cr, const CInks&)
{
    Cross(cr);
    Polygon(cr, {15.5, 20.5, 19.5, 16.5, 29.5, 16.5, 29.5, 25.5, 25.5, 29.5, 15.5, 29.5});
    Outline(cr);
    cairo_move_to(cr, 15.5, 20.5);
    cairo_line_to(cr, 25.5, 20.5);
    cairo_line_to(cr, 29.5, 16.5);
    cairo_move_to(cr, 25.5, 20.5);
    cairo_line_to(cr, 25.5, 29.5);
    Outline(cr);
}
void CursorContImage(cairo_t* cr, const CInks&)
{
    Cross(cr);
    for (double d : {0.0, 3.0, 6.0}) {
        cairo_rectangle(cr, 15.5 + d, 15.5 + d, 8, 8);
        Outline(cr);
    }
}
void ClockSign(cairo_t* cr)
{
    cairo_arc(cr, 23, 23, 7, 0, 2 * M_PI);
    Outline(cr);
    cairo_move_to(cr, 23, 18);
    cairo_line_to(cr, 23, 23);
    cairo_line_to(cr, 27, 23);
    Outline(cr);
}
void CursorTextTimer(cairo_t* cr, const CInks&) { Cross(cr); ClockSign(cr); }
void CursorPixTimer(cairo_t* cr, const CInks&)
{
    Cross(cr);
    ClockSign(cr);
    cairo_rectangle(cr, 14.5, 14.5, 5, 4);
    Outline(cr);
}
void CursorLogo(cairo_t* cr, const CInks&)
{
    Cross(cr);
    cairo_rectangle(cr, 15.5, 17.5, 14, 11);
    Outline(cr);
    cairo_arc(cr, 22.5, 23, 3, 0, 2 * M_PI);
    Outline(cr);
}
void Hand(cairo_t* cr, bool bClosed)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double top = bClosed ? 6 : 2;
    for (double x : {4.5, 7.5, 10.5, 13.5}) {
        cairo_move_to(cr, x, top + (x == 4.5 || x == 13.5 ? 2 : 0));
        cairo_line_to(cr, x, 10);
    }
    cairo_move_to(cr, 1.5, 9.5);
    cairo_line_to(cr, 4.5, 13.5);
    Outline(cr, 2);
    Polygon(cr, {3.5, 9, 14.5, 9, 14.5, 13, 11.5, 16, 5.5, 16});
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    Outline(cr);
}
void CursorHand(cairo_t* cr, const CInks&) { Hand(cr, false); }
void CursorHandClosed(cairo_t* cr, const CInks&) { Hand(cr, true); }
void CursorRotate(cairo_t* cr, const CInks&)
{
    cairo_arc(cr, 8.5, 8.5, 6, 0.2 * M_PI, 1.8 * M_PI);
    Outline(cr, 1.5);
    Polygon(cr, {14.5, 2.5, 14.5, 7.5, 9.5, 6.5});
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
}


// The template pane's pictures.
// A folder: the tab behind, the body in front.
void FolderShape(cairo_t* cr, double x, double y, double w, double h, const CRgb& back, const CRgb& front)
{
    Polygon(cr, {x, y + 0.15 * h, x + 0.38 * w, y + 0.15 * h, x + 0.48 * w, y + 0.3 * h, x + w, y + 0.3 * h,
                 x + w, y + h, x, y + h});
    Fill(cr, back);
    cairo_rectangle(cr, x, y + 0.38 * h, w, 0.62 * h);
    Fill(cr, front);
}
void DrawTemplateFolder(cairo_t* cr, const CInks&)
{
    FolderShape(cr, 2, 1, 44, 36, Rgb(196, 150, 58), Rgb(238, 196, 96));
}
void DrawFolderOpen(cairo_t* cr, const CInks& k)
{
    FolderShape(cr, 1, 1, 14, 11, k.fore, k.fore);
    Line(cr, 11, 9, 11, 15.5, k.accent, 2);
    Polygon(cr, {7.5, 12, 14.5, 12, 11, 15.5});
    Fill(cr, k.accent);
}
void DrawFolderNew(cairo_t* cr, const CInks& k)
{
    FolderShape(cr, 1, 2, 12, 12, k.fore, k.fore);
    Line(cr, 12.5, 7, 12.5, 15, k.accent, 2);
    Line(cr, 8.5, 11, 16, 11, k.accent, 2);
}
// An arrow to the folder above.
void DrawUpFolder(cairo_t* cr, const CInks& k)
{
    Polygon(cr, {8, 1, 15, 8, 10.5, 8, 10.5, 15, 5.5, 15, 5.5, 8, 1, 8});
    Fill(cr, k.fore);
}
// A cog wheel.
void DrawSettings(cairo_t* cr, const CInks& k)
{
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        Line(cr, 8 + 4 * std::cos(a), 8 + 4 * std::sin(a), 8 + 7 * std::cos(a), 8 + 7 * std::sin(a), k.fore, 2.4);
    }
    cairo_arc(cr, 8, 8, 5, 0, 2 * M_PI);
    Fill(cr, k.fore);
    cairo_arc(cr, 8, 8, 2, 0, 2 * M_PI);
    Cut(cr);
}
// A page with its corner folded; with bOver a second one laid on it.
void PageShape(cairo_t* cr, double x, double y, const CInks& k, const CRgb& c)
{
    Polygon(cr, {x, y, x + 6, y, x + 9, y + 3, x + 9, y + 12, x, y + 12});
    Fill(cr, c);
    Polygon(cr, {x + 6, y, x + 9, y + 3, x + 6, y + 3});
    Fill(cr, k.light);
}
void DrawCaptionOpen(cairo_t* cr, const CInks& k) { PageShape(cr, 3.5, 2, k, k.fore); }
void DrawCaptionAppend(cairo_t* cr, const CInks& k)
{
    PageShape(cr, 1.5, 1, k, k.fore);
    PageShape(cr, 5.5, 3.5, k, k.accent);
}
void DrawSaveAs(cairo_t* cr, const CInks& k)
{
    DrawSave(cr, k);
    Line(cr, 12.5, 9, 12.5, 16, k.light, 2);
    Line(cr, 9, 12.5, 16, 12.5, k.light, 2);
}


const CPicture s_pictures[] = {
    // The template pane.
    {20737, 48, 38, DrawTemplateFolder, &s_normal, false},
    {21461, 16, 16, DrawUpFolder, &s_normal, false},
    {21462, 16, 16, DrawUpFolder, &s_disabled, false},
    {21361, 16, 16, DrawSettings, &s_normal, false},
    {21362, 16, 16, DrawSettings, &s_disabled, false},
    {21449, 16, 16, DrawFolderOpen, &s_normal, false},
    {21450, 16, 16, DrawFolderOpen, &s_disabled, false},
    {21451, 16, 16, DrawCaptionOpen, &s_normal, false},
    {21452, 16, 16, DrawCaptionOpen, &s_disabled, false},
    {21453, 16, 16, DrawCaptionAppend, &s_normal, false},
    {21454, 16, 16, DrawCaptionAppend, &s_disabled, false},
    {21457, 16, 16, DrawSaveAs, &s_normal, false},
    {21458, 16, 16, DrawSaveAs, &s_disabled, false},
    {21459, 16, 16, DrawFolderNew, &s_normal, false},
    {21460, 16, 16, DrawFolderNew, &s_disabled, false},
    {20513, 20, 16, DrawFontClass, &s_normal, true},
    {20514, 20, 16, DrawFontFace, &s_normal, true},
    {21413, 16, 16, DrawDelete, &s_normal, false},
    {21414, 16, 16, DrawDelete, &s_disabled, false},
    // The list buttons that add rows: append and insert.
    {21409, 16, 16, DrawListAppend, &s_normal, false},
    {21410, 16, 16, DrawListAppend, &s_disabled, false},
    {21411, 16, 16, DrawListInsert, &s_normal, false},
    {21412, 16, 16, DrawListInsert, &s_disabled, false},
    {21429, 16, 16, DrawEyedropper, &s_normal, false},
    {21430, 16, 16, DrawEyedropper, &s_disabled, false},
    {21455, 16, 16, DrawSave, &s_normal, false},
    {21456, 16, 16, DrawSave, &s_disabled, false},
    // The filter editor's row icons.
    {21469, 16, 16, DrawInfo, &s_normal, false},
    {21470, 16, 16, DrawInfo, &s_disabled, false},
    {21479, 16, 16, DrawKey, &s_normal, false},
    {21480, 16, 16, DrawKey, &s_disabled, false},
    // The face editor's fill kinds and colour label.
    {21473, 16, 16, DrawFillSingle, &s_normal, false},
    {21474, 16, 16, DrawFillSingle, &s_disabled, false},
    {21475, 16, 16, DrawFillGradation, &s_normal, false},
    {21476, 16, 16, DrawFillGradation, &s_disabled, false},
    {21477, 16, 16, DrawFillTexture, &s_normal, false},
    {21478, 16, 16, DrawFillTexture, &s_disabled, false},
    // The colour palette pane's new gradient and new key gradient.
    {21445, 16, 16, DrawFillGradation, &s_normal, false},
    {21446, 16, 16, DrawFillGradation, &s_disabled, false},
    {21447, 16, 16, DrawKeyGradation, &s_normal, false},
    {21448, 16, 16, DrawKeyGradation, &s_disabled, false},
    {21481, 16, 16, DrawSpectrum, &s_normal, false},
    {21482, 16, 16, DrawSpectrum, &s_disabled, false},
    // The canvas status row.
    {21433, 16, 16, DrawPointer, &s_normal, false},
    {21435, 16, 16, DrawChainLink, &s_normal, false},
    {21436, 16, 16, DrawChainLink, &s_disabled, false},
    // The aspect link of the picture and image pages.
    {21437, 16, 32, DrawAspectLinked, &s_normal, false},
    {21438, 16, 32, DrawAspectBroken, &s_normal, false},
    {21443, 16, 16, DrawPercent, &s_normal, false},
    {21444, 16, 16, DrawPercent, &s_disabled, false},
    {21439, 20, 16, DrawFormatSD, &s_normal, false},
    {21440, 20, 16, DrawFormatHD, &s_normal, false},
    {21441, 20, 16, DrawFormat4K, &s_normal, false},
    {21442, 20, 16, DrawFormat8K, &s_normal, false},
    {21520, 20, 16, DrawFormat4KReduced, &s_normal, false},
    {21521, 20, 16, DrawFormat8KReduced, &s_normal, false},
    // The common property page's visibility and lock buttons.
    {21253, 16, 16, DrawBulb, &s_bulbLit, false},
    {21254, 16, 16, DrawBulb, &s_inherited, false},
    {21255, 16, 16, DrawPadlock, &s_grey, false},
    {21256, 16, 16, DrawFramedPadlock, &s_grey, false},
    {21257, 16, 16, DrawPadlock, &s_inherited, false},
    // The text page's character buttons and measure labels.
    {21401, 16, 16, DrawBold, &s_normal, false},
    {21402, 16, 16, DrawBold, &s_disabled, false},
    {21403, 16, 16, DrawItalic, &s_normal, false},
    {21404, 16, 16, DrawItalic, &s_disabled, false},
    {21405, 16, 16, DrawProportional, &s_normal, false},
    {21406, 16, 16, DrawProportional, &s_disabled, false},
    {21285, 16, 16, DrawHorizontal, &s_normal, false},
    {21286, 16, 16, DrawHorizontal, &s_disabled, false},
    {21283, 16, 16, DrawVertical, &s_normal, false},
    {21284, 16, 16, DrawVertical, &s_disabled, false},
    {21301, 16, 16, DrawJustifyLeft, &s_normal, false},
    {21302, 16, 16, DrawJustifyLeft, &s_disabled, false},
    {21303, 16, 16, DrawJustifyCentre, &s_normal, false},
    {21304, 16, 16, DrawJustifyCentre, &s_disabled, false},
    {21305, 16, 16, DrawJustifyRight, &s_normal, false},
    {21306, 16, 16, DrawJustifyRight, &s_disabled, false},
    {21307, 16, 16, DrawMirror, &s_normal, false},
    {21308, 16, 16, DrawMirror, &s_disabled, false},
    {21539, 16, 16, DrawReflect, &s_normal, false},
    {21540, 16, 16, DrawReflect, &s_disabled, false},
    {21397, 16, 16, DrawFontName, &s_normal, false},
    {21398, 16, 16, DrawFontName, &s_disabled, false},
    {21399, 16, 16, DrawFontSize, &s_normal, false},
    {21400, 16, 16, DrawFontSize, &s_disabled, false},
    {21309, 16, 16, DrawCharWidth, &s_normal, false},
    {21310, 16, 16, DrawCharWidth, &s_disabled, false},
    {21311, 16, 16, DrawCharHeight, &s_normal, false},
    {21312, 16, 16, DrawCharHeight, &s_disabled, false},
    {21321, 16, 16, DrawCharSpacing, &s_normal, false},
    {21322, 16, 16, DrawCharSpacing, &s_disabled, false},
    {21323, 16, 16, DrawLineSpacing, &s_normal, false},
    {21324, 16, 16, DrawLineSpacing, &s_disabled, false},
    {21313, 16, 16, DrawLineRotation, &s_normal, false},
    {21314, 16, 16, DrawLineRotation, &s_disabled, false},
    {21315, 16, 16, DrawCharRotation, &s_normal, false},
    {21316, 16, 16, DrawCharRotation, &s_disabled, false},
    {21317, 16, 16, DrawDistortX, &s_normal, false},
    {21318, 16, 16, DrawDistortX, &s_disabled, false},
    {21319, 16, 16, DrawDistortY, &s_normal, false},
    {21320, 16, 16, DrawDistortY, &s_disabled, false},
    // The figure page's decoration size labels.
    {21287, 16, 16, DrawArrowSize, &s_normal, false},
    {21288, 16, 16, DrawArrowSize, &s_disabled, false},
    {21289, 16, 16, DrawArrowLength, &s_normal, false},
    {21296, 16, 16, DrawArrowLength, &s_disabled, false},
    {21297, 16, 16, DrawArrowBack, &s_normal, false},
    {21298, 16, 16, DrawArrowBack, &s_disabled, false},
    {21299, 16, 16, DrawJointSize, &s_normal, false},
    {21300, 16, 16, DrawJointSize, &s_disabled, false},
};

const CPicture s_cursors[] = {
    {401, 32, 32, CursorHand, &s_normal, false},       {402, 32, 32, CursorHandClosed, &s_normal, false},
    {403, 32, 32, CursorText, &s_normal, false},       {404, 32, 32, CursorTextBox, &s_normal, false},
    {406, 32, 32, CursorRect, &s_normal, false},       {407, 32, 32, CursorRoundRect, &s_normal, false},
    {408, 32, 32, CursorEllipse, &s_normal, false},    {409, 32, 32, CursorSector, &s_normal, false},
    {410, 32, 32, CursorRegPolygon, &s_normal, false}, {411, 32, 32, CursorStar, &s_normal, false},
    {412, 32, 32, CursorPolygon, &s_normal, false},    {413, 32, 32, CursorLine, &s_normal, false},
    {414, 32, 32, CursorPolyline, &s_normal, false},   {415, 32, 32, CursorBezier, &s_normal, false},
    {416, 32, 32, CursorSpline, &s_normal, false},     {417, 32, 32, CursorFree, &s_normal, false},
    {418, 32, 32, CursorGroup, &s_normal, false},      {419, 32, 32, CursorInSlide, &s_normal, false},
    {420, 32, 32, CursorOutSlide, &s_normal, false},   {421, 32, 32, CursorAnime, &s_normal, false},
    {422, 32, 32, Cursor3D, &s_normal, false},         {424, 32, 32, CursorContImage, &s_normal, false},
    {426, 32, 32, CursorTextTimer, &s_normal, false},  {427, 32, 32, CursorPixTimer, &s_normal, false},
    {428, 32, 32, CursorLogo, &s_normal, false},       {429, 32, 32, CursorRotate, &s_normal, false},
};

// The image list's mask colour of the tree bitmaps.
const CRgb s_mask = Rgb(65, 65, 65);

// Writes the picture; cairo stores its premultiplied pixels as the
// straight-alpha RGBA that PNG holds.
bool WritePicture(const CPicture& pic, const std::string& strPath)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pic.nWidth, pic.nHeight);
    cairo_t* cr = cairo_create(surface);
    if (pic.bOnMask) {
        cairo_set_source_rgb(cr, s_mask.r, s_mask.g, s_mask.b);
        cairo_paint(cr);
    }
    pic.pfnDraw(cr, *pic.pInks);
    const bool bDrawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    const bool bWritten = bDrawn && cairo_surface_write_to_png(surface, strPath.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return bWritten;
}

bool WriteText(const std::string& strPath, const std::string& strText)
{
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    out << strText;
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kwpictures <folder>\n");
        return 2;
    }
    const std::string strFolder = argv[1];
    std::string strList = "<!DOCTYPE RCC><RCC version=\"1.0\">\n";
    // One resource section per type: the pictures under "/PNG", the cursors
    // under "/CURSOR", the tool-bar pictures under "/TOOLBAR" by command,
    // each file named after its number.
    auto writeSection = [&](const char* pszType, const char* pszFilePrefix, const CPicture* pFirst, size_t nCount) {
        strList += std::string("<qresource prefix=\"/") + pszType + "\">\n";
        for (const CPicture* pic = pFirst; pic != pFirst + nCount; ++pic) {
            const std::string strName = pszFilePrefix + std::to_string(pic->nID) + ".png";
            if (!WritePicture(*pic, strFolder + "/" + strName)) {
                std::fprintf(stderr, "kwpictures: cannot write %s/%s\n", strFolder.c_str(), strName.c_str());
                return false;
            }
            strList += "  <file alias=\"" + std::to_string(pic->nID) + "\">" + strName + "</file>\n";
        }
        strList += "</qresource>\n";
        return true;
    };
    // The layer pane's pictures join the "/PNG" section with their own
    // ids, as the kit looks every button picture up there.
    std::vector<CPicture> png(std::begin(s_pictures), std::end(s_pictures));
    for (auto pfnMore : {LayerPanePictures, ObjectKindPictures, DecoratePictures, StepPictures, EffectPictures,
                          ArrowPadPictures, StylePanePictures,
                          ExportPictures, StylePalettePictures, PreviewPictures, MonitorPictures}) {
        size_t nMore = 0;
        const CPicture* pMore = pfnMore(&nMore);
        png.insert(png.end(), pMore, pMore + nMore);
    }
    if (!writeSection("PNG", "", png.data(), png.size())) return 1;
    if (!writeSection("CURSOR", "cursor", s_cursors, std::size(s_cursors))) return 1;
    size_t nToolBar = 0;
    const CPicture* pToolBar = ToolBarPictures(&nToolBar);
    if (!writeSection("TOOLBAR", "command", pToolBar, nToolBar)) return 1;
    strList += "</RCC>\n";
    if (!WriteText(strFolder + "/pictures.qrc", strList)) {
        std::fprintf(stderr, "kwpictures: cannot write %s/pictures.qrc\n", strFolder.c_str());
        return 1;
    }
    cairo_debug_reset_static_data();
    return 0;
}
