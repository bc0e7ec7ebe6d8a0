// Draws the motion editor's own pictures and writes them as PNG files with
// the resource list that compiles them into the editor module:
//   meditorpictures <folder>
// writes <folder>/<id>.png for every picture and <folder>/pictures.qrc
// (prefix /Lumora3DMotionEditorR/PNG, each picture under its id).
// Pictures lie on the dark dialog grey; what is not drawn stays transparent.

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Colour components in cairo's range of 0 to 1; Rgb makes them from the usual 0 to 255, so 200
// becomes about 0.784.
struct CRgb {
    double r, g, b;
};
CRgb Rgb(int r, int g, int b) { return CRgb{r / 255.0, g / 255.0, b / 255.0}; }

void Source(cairo_t* cr, const CRgb& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// Box of a check box: frame, face, and the tick when marked.
void DrawCheck(cairo_t* cr, const CRgb& frame, const CRgb& face, bool bTick, const CRgb& tick)
{
    // The half-pixel corner puts a line of width 1 exactly on whole pixels: centred on x = 2.5 it
    // fills pixel column 2. On whole coordinates it would smear over two columns at half strength.
    cairo_rectangle(cr, 2.5, 3.5, 13, 13);
    Source(cr, face);
    // The path must survive the fill because the frame strokes the same rectangle; a plain
    // cairo_fill would clear it and the stroke would draw nothing. The stroke comes second so that
    // the face does not cover its inner half.
    cairo_fill_preserve(cr);
    Source(cr, frame);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (!bTick) return;
    cairo_move_to(cr, 5, 10);
    cairo_line_to(cr, 8, 13);
    cairo_line_to(cr, 13.5, 6.5);
    Source(cr, tick);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Circle of a radio button, the dot when chosen.
void DrawRadio(cairo_t* cr, const CRgb& frame, const CRgb& face, bool bDot, const CRgb& dot)
{
    // Centre (9, 10) with radius 6.5 spans 2.5 to 15.5 across and 3.5 to 16.5 down, the same
    // bounds as DrawCheck's box, so radio and check pictures line up in their common 18 x 19 size.
    cairo_arc(cr, 9, 10, 6.5, 0, 2 * M_PI);
    Source(cr, face);
    cairo_fill_preserve(cr);
    Source(cr, frame);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (!bDot) return;
    cairo_arc(cr, 9, 10, 3, 0, 2 * M_PI);
    Source(cr, dot);
    cairo_fill(cr);
}

// An eye (show), open or struck through.
void DrawEye(cairo_t* cr, const CRgb& ink, bool bOpen)
{
    // Two Bezier curves form the lids between the corners (1, 8) and (15, 8). A curve does not
    // reach its control points: the upper lid peaks at y = (8 + 3*3 + 3*3 + 8) / 8 = 4.25, the
    // lower one at 11.75.
    cairo_move_to(cr, 1, 8);
    cairo_curve_to(cr, 4, 3, 12, 3, 15, 8);
    cairo_curve_to(cr, 12, 13, 4, 13, 1, 8);
    Source(cr, ink);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // cairo_arc joins a line from the current point if there is one. The stroke before has cleared
    // the path, so the pupil starts clean and no line runs to it from the lid.
    cairo_arc(cr, 8, 8, 2.2, 0, 2 * M_PI);
    cairo_fill(cr);
    if (bOpen) return;
    cairo_move_to(cr, 2, 14);
    cairo_line_to(cr, 14, 2);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// A padlock, shackle closed or open.
void DrawLock(cairo_t* cr, const CRgb& ink, bool bClosed)
{
    cairo_rectangle(cr, 3, 7, 10, 8);
    Source(cr, ink);
    cairo_fill(cr);
    // With y pointing down, the angles from pi to 2 pi run over the top, giving a half circle that
    // stands on the body's upper edge at y = 7. Closed, it spans x = 5 to 11 within the body (3 to
    // 13); open, it is moved by 3 to span 8 to 14, so its right end hangs past the body.
    cairo_arc(cr, bClosed ? 8 : 11, 7, 3, M_PI, 2 * M_PI);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// A triangle pointing right (collapsed) or down (expanded).
void DrawExpand(cairo_t* cr, const CRgb& ink, bool bExpanded)
{
    if (bExpanded) {
        cairo_move_to(cr, 3, 5);
        cairo_line_to(cr, 13, 5);
        cairo_line_to(cr, 8, 12);
    } else {
        cairo_move_to(cr, 5, 3);
        cairo_line_to(cr, 12, 8);
        cairo_line_to(cr, 5, 13);
    }
    cairo_close_path(cr);
    Source(cr, ink);
    cairo_fill(cr);
}

// The key buttons: an arrow to the previous or next key, or the key dot.
void DrawKeyArrow(cairo_t* cr, const CRgb& ink, bool bNext)
{
    if (bNext) {
        cairo_move_to(cr, 5, 3);
        cairo_line_to(cr, 12, 8);
        cairo_line_to(cr, 5, 13);
    } else {
        // The mirror image of the next arrow, each x becoming 16 - x: 5 turns into 11 and 12 into
        // 4. A change to one triangle needs the same change in the other.
        cairo_move_to(cr, 11, 3);
        cairo_line_to(cr, 4, 8);
        cairo_line_to(cr, 11, 13);
    }
    cairo_close_path(cr);
    Source(cr, ink);
    cairo_fill(cr);
}

void DrawKeyDot(cairo_t* cr, const CRgb& ink)
{
    cairo_arc(cr, 8, 8, 4.5, 0, 2 * M_PI);
    Source(cr, ink);
    cairo_fill(cr);
}

// The motion edit dialog's buttons (36 x 20): a face with its frame and a
// glyph: 0 add, 1 delete, 2 copy, 3 paste, 4 key frames, 5 time line. The
// states are normal, hover, pressed and disabled.
void DrawEditButton(cairo_t* cr, int nGlyph, int nState)
{
    // Hover changes only the frame and pressed only the face, while disabled dims frame, face and
    // ink together. A state outside 1 to 3 gets the normal colours.
    const CRgb frame = nState == 1 ? Rgb(120, 180, 240) : nState == 3 ? Rgb(110, 110, 110) : Rgb(200, 200, 200);
    const CRgb face = nState == 2 ? Rgb(70, 70, 70) : nState == 3 ? Rgb(60, 60, 60) : Rgb(40, 40, 40);
    const CRgb ink = nState == 3 ? Rgb(110, 110, 110) : Rgb(235, 235, 235);
    cairo_rectangle(cr, 0.5, 0.5, 35, 19);
    Source(cr, face);
    cairo_fill_preserve(cr);
    Source(cr, frame);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Ink and width 2 are the starting values for the glyphs below; the cases that need finer
    // lines set their own width.
    Source(cr, ink);
    cairo_set_line_width(cr, 2);
    switch (nGlyph) {
    case 0:
        cairo_move_to(cr, 12, 10);
        cairo_line_to(cr, 24, 10);
        cairo_move_to(cr, 18, 4);
        cairo_line_to(cr, 18, 16);
        cairo_stroke(cr);
        break;
    case 1:
        cairo_move_to(cr, 13, 5);
        cairo_line_to(cr, 23, 15);
        cairo_move_to(cr, 23, 5);
        cairo_line_to(cr, 13, 15);
        cairo_stroke(cr);
        break;
    case 2:
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, 11.5, 3.5, 9, 10);
        cairo_stroke(cr);
        cairo_rectangle(cr, 15.5, 6.5, 9, 10);
        // The front sheet is first filled with the button's face to hide the corner of the back
        // sheet beneath it. The ink has to be set again before the outline, or the outline would
        // vanish into the face.
        Source(cr, face);
        cairo_fill_preserve(cr);
        Source(cr, ink);
        cairo_stroke(cr);
        break;
    case 3:
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, 12.5, 4.5, 11, 12);
        cairo_stroke(cr);
        // The clip is a solid block from y = 3 to 6 and so covers the middle of the board's top
        // edge, which runs at y = 4.5.
        cairo_rectangle(cr, 15, 3, 6, 3);
        cairo_fill(cr);
        break;
    case 4:
        cairo_move_to(cr, 18, 4);
        cairo_line_to(cr, 24, 10);
        cairo_line_to(cr, 18, 16);
        cairo_line_to(cr, 12, 10);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    default:
        cairo_set_line_width(cr, 1);
        // Three bars of length 10 step down and to the right, starting at x = 9, 13 and 17, so the
        // last ends at 27 inside the 36 wide button. A glyph number other than 0 to 4 ends up here
        // too.
        for (int i = 0; i < 3; ++i) {
            cairo_rectangle(cr, 9 + 4 * i, 5 + 4 * i, 10, 2);
            cairo_fill(cr);
        }
        break;
    }
}

// Glyph and state are template arguments so that each pair gives a plain function taking only the
// cairo context, the one form a CPicture can point to.
template <int nGlyph, int nState> void DrawEditButtonOf(cairo_t* cr) { DrawEditButton(cr, nGlyph, nState); }

// One picture of the fixed table. pfnDraw is a bare function pointer, so a lambda converts to it
// only when it captures nothing; whatever it draws with must be a constant or have namespace
// scope.
struct CPicture {
    int nID;
    int cx, cy;
    void (*pfnDraw)(cairo_t*);
};

// At namespace scope so that the lambdas of the table can use them without a capture. They are set
// up before main runs, and the lambdas are called only from there.
const CRgb s_frame = Rgb(200, 200, 200), s_hover = Rgb(120, 180, 240), s_face = Rgb(40, 40, 40),
           s_ink = Rgb(235, 235, 235), s_dim = Rgb(110, 110, 110), s_dimFace = Rgb(60, 60, 60),
           s_keyInk = Rgb(240, 200, 60);

// The ID becomes the PNG's name and its alias in the resource list, so it must be unique across
// this table and s_toolButtons; a repeat would overwrite the earlier file. For the edit buttons it
// is 6203 + 4 * glyph + state: glyph 3 in state 2 is 6217. The check and radio rows follow no such
// formula (the radio IDs partly run downwards), so each row there has to be read on its own.
const CPicture s_pictures[] = {
    {6203, 36, 20, &DrawEditButtonOf<0, 0>},
    {6204, 36, 20, &DrawEditButtonOf<0, 1>},
    {6205, 36, 20, &DrawEditButtonOf<0, 2>},
    {6206, 36, 20, &DrawEditButtonOf<0, 3>},
    {6207, 36, 20, &DrawEditButtonOf<1, 0>},
    {6208, 36, 20, &DrawEditButtonOf<1, 1>},
    {6209, 36, 20, &DrawEditButtonOf<1, 2>},
    {6210, 36, 20, &DrawEditButtonOf<1, 3>},
    {6211, 36, 20, &DrawEditButtonOf<2, 0>},
    {6212, 36, 20, &DrawEditButtonOf<2, 1>},
    {6213, 36, 20, &DrawEditButtonOf<2, 2>},
    {6214, 36, 20, &DrawEditButtonOf<2, 3>},
    {6215, 36, 20, &DrawEditButtonOf<3, 0>},
    {6216, 36, 20, &DrawEditButtonOf<3, 1>},
    {6217, 36, 20, &DrawEditButtonOf<3, 2>},
    {6218, 36, 20, &DrawEditButtonOf<3, 3>},
    {6219, 36, 20, &DrawEditButtonOf<4, 0>},
    {6220, 36, 20, &DrawEditButtonOf<4, 1>},
    {6221, 36, 20, &DrawEditButtonOf<4, 2>},
    {6222, 36, 20, &DrawEditButtonOf<4, 3>},
    {6223, 36, 20, &DrawEditButtonOf<5, 0>},
    {6224, 36, 20, &DrawEditButtonOf<5, 1>},
    {6225, 36, 20, &DrawEditButtonOf<5, 2>},
    {6226, 36, 20, &DrawEditButtonOf<5, 3>},
    {6251, 18, 19, [](cairo_t* cr) { DrawCheck(cr, s_frame, s_face, false, s_ink); }},
    {6252, 18, 19, [](cairo_t* cr) { DrawCheck(cr, s_hover, s_face, false, s_ink); }},
    {6253, 18, 19, [](cairo_t* cr) { DrawCheck(cr, s_frame, s_face, true, s_ink); }},
    {6254, 18, 19, [](cairo_t* cr) { DrawCheck(cr, s_dim, s_dimFace, false, s_dim); }},
    {6281, 18, 19, [](cairo_t* cr) { DrawRadio(cr, s_frame, s_face, false, s_ink); }},
    {6280, 18, 19, [](cairo_t* cr) { DrawRadio(cr, s_hover, s_face, false, s_ink); }},
    {6279, 18, 19, [](cairo_t* cr) { DrawRadio(cr, s_frame, s_face, true, s_ink); }},
    {6258, 18, 19, [](cairo_t* cr) { DrawRadio(cr, s_dim, s_dimFace, false, s_dim); }},
    {6385, 16, 16, [](cairo_t* cr) { DrawKeyArrow(cr, s_dimFace, false); }},
    {6386, 16, 16, [](cairo_t* cr) { DrawKeyArrow(cr, s_ink, false); }},
    {6387, 16, 16, [](cairo_t* cr) { DrawKeyArrow(cr, s_dim, false); }},
    {6388, 16, 16, [](cairo_t* cr) { DrawKeyArrow(cr, s_dimFace, true); }},
    {6389, 16, 16, [](cairo_t* cr) { DrawKeyArrow(cr, s_ink, true); }},
    {6390, 16, 16, [](cairo_t* cr) { DrawKeyArrow(cr, s_dim, true); }},
    {6391, 16, 16, [](cairo_t* cr) { DrawKeyDot(cr, s_dimFace); }},
    {6392, 16, 16, [](cairo_t* cr) { DrawKeyDot(cr, s_dim); }},
    {6393, 16, 16, [](cairo_t* cr) { DrawKeyDot(cr, s_keyInk); }},
    {6394, 16, 16, [](cairo_t* cr) { DrawExpand(cr, s_dim, true); }},
    {6395, 16, 16, [](cairo_t* cr) { DrawExpand(cr, s_ink, true); }},
    {6396, 16, 16, [](cairo_t* cr) { DrawExpand(cr, s_dim, false); }},
    {6397, 16, 16, [](cairo_t* cr) { DrawExpand(cr, s_ink, false); }},
    {6398, 16, 16, [](cairo_t* cr) { DrawLock(cr, s_hover, false); }},
    {6399, 16, 16, [](cairo_t* cr) { DrawLock(cr, s_dim, false); }},
    {6400, 16, 16, [](cairo_t* cr) { DrawLock(cr, s_ink, true); }},
    // The show button's check is the shown state: checked (6403) is the
    // open eye, unchecked (6401) the struck one.
    {6401, 16, 16, [](cairo_t* cr) { DrawEye(cr, s_ink, false); }},
    {6402, 16, 16, [](cairo_t* cr) { DrawEye(cr, s_dim, true); }},
    {6403, 16, 16, [](cairo_t* cr) { DrawEye(cr, s_ink, true); }},
};

// The main dialog's tool and transport buttons: a face in the state's
// grey with the button's label; the checked faces are lit.
enum { kFaceNormal, kFaceHover, kFacePressed, kFaceDisabled, kFaceChecked, kFaceCheckedHover };

// Draws one face of a tool button at any size, with the label centred. nFace indexes the colour
// array directly and is not range checked, so it has to be one of the enum's values.
void DrawToolButton(cairo_t* cr, int cx, int cy, const char* pszLabel, int nFace)
{
    // One entry per enumerator and in the enum's order; a new face needs its colour at the same
    // position here.
    const CRgb faces[] = {Rgb(72, 72, 72), Rgb(96, 96, 96), Rgb(40, 40, 40), Rgb(60, 60, 60), Rgb(30, 70, 120),
                          Rgb(45, 95, 150)};
    // Inset by half a pixel on each side, the outline of width 1 falls on the outermost pixels:
    // for cx = 26 it runs from 0.5 to 25.5 and fills columns 0 and 25.
    cairo_rectangle(cr, 0.5, 0.5, cx - 1, cy - 1);
    Source(cr, faces[nFace]);
    cairo_fill_preserve(cr);
    Source(cr, nFace == kFacePressed ? Rgb(150, 150, 150) : Rgb(25, 25, 25));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The font is chosen by family name, so the look of the labels depends on the fonts of the
    // machine that runs the tool. Font and size must be set before the extents are taken, as cairo
    // measures with the current ones.
    cairo_select_font_face(cr, "IPAPGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_text_extents_t e;
    cairo_text_extents(cr, pszLabel, &e);
    const double dShift = nFace == kFacePressed ? 1 : 0;
    // Centres the inked box of the text rather than its origin, which is why the bearings are
    // subtracted. With a width of 12 and x_bearing 1 in a 26 wide button the origin is (26 - 12) /
    // 2 - 1 = 6, and the ink spans 7 to 19. y_bearing is usually negative, which moves the
    // baseline below the box's top. A pressed face shifts the label by one pixel right and down; a
    // checked face does not.
    cairo_move_to(cr, (cx - e.width) / 2 - e.x_bearing + dShift, (cy - e.height) / 2 - e.y_bearing + dShift);
    Source(cr, nFace == kFaceDisabled ? Rgb(120, 120, 120) : Rgb(240, 240, 240));
    cairo_show_text(cr, pszLabel);
}

// One button with its four pictures, which take the IDs nFirst to nFirst + 3 in the order of
// faces.
struct CToolButton {
    int nFirst;
    int cx, cy;
    const char* pszLabel;
    // The four faces from nFirst on.
    int faces[4];
};

// First IDs lie at least 4 apart because each row uses four; 6199 reaches 6202, just below the
// edit buttons' 6203. The third face tells the kinds apart: a lit one for buttons that stay
// checked, a pressed one for the rest. Row 6231 is the lit counterpart of 6227 with the same
// label, and its first two pictures are alike. cairo reads the labels as UTF-8.
const CToolButton s_toolButtons[] = {
    {6155, 26, 22, "ET", {kFaceNormal, kFaceHover, kFacePressed, kFaceDisabled}},
    {6159, 26, 22, "UN", {kFaceNormal, kFaceHover, kFacePressed, kFaceDisabled}},
    {6163, 26, 22, "RE", {kFaceNormal, kFaceHover, kFacePressed, kFaceDisabled}},
    {6167, 26, 22, "①", {kFaceNormal, kFaceHover, kFaceChecked, kFaceDisabled}},
    {6171, 26, 22, "②", {kFaceNormal, kFaceHover, kFaceChecked, kFaceDisabled}},
    {6175, 26, 22, "④", {kFaceNormal, kFaceHover, kFaceChecked, kFaceDisabled}},
    {6179, 26, 22, "動", {kFaceNormal, kFaceHover, kFaceChecked, kFaceDisabled}},
    {6183, 26, 22, "回", {kFaceNormal, kFaceHover, kFaceChecked, kFaceDisabled}},
    {6187, 26, 22, "大", {kFaceNormal, kFaceHover, kFaceChecked, kFaceDisabled}},
    {6191, 26, 22, "手", {kFaceNormal, kFaceHover, kFaceChecked, kFaceDisabled}},
    {6195, 26, 22, "戻", {kFaceNormal, kFaceHover, kFacePressed, kFaceDisabled}},
    {6199, 40, 22, "背景", {kFaceNormal, kFaceHover, kFacePressed, kFaceDisabled}},
    {6227, 30, 22, "▲", {kFaceNormal, kFaceHover, kFacePressed, kFaceDisabled}},
    {6231, 30, 22, "▲", {kFaceChecked, kFaceChecked, kFaceCheckedHover, kFaceDisabled}},
    {6235, 30, 22, "■", {kFaceNormal, kFaceHover, kFacePressed, kFaceDisabled}},
    {6239, 32, 22, "||>", {kFaceNormal, kFaceHover, kFacePressed, kFaceDisabled}},
    // Blank: the button draws its own text, which counts the takes.
    {6243, 52, 22, "", {kFaceNormal, kFaceHover, kFacePressed, kFaceDisabled}},
};

// Draws one picture on a fresh surface, writes it as <id>.png and adds it to the resource list.
// fnDraw is a std::function because the tool buttons need a capturing lambda; the table's function
// pointers convert to it as well.
bool WritePicture(const std::string& strFolder, std::ofstream& qrc, int nID, int cx, int cy,
                  const std::function<void(cairo_t*)>& fnDraw)
{
    // If cairo cannot create the surface it returns one in an error state instead of null; the PNG
    // write below then reports that status.
    cairo_surface_t* pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy);
    cairo_t* cr = cairo_create(pSurface);
    fnDraw(cr);
    cairo_destroy(cr);
    const std::string strName = std::to_string(nID) + ".png";
    const bool bOk = cairo_surface_write_to_png(pSurface, (strFolder + "/" + strName).c_str()) == CAIRO_STATUS_SUCCESS;
    // Released before the result is tested, so that the failure path frees the surface too.
    cairo_surface_destroy(pSurface);
    if (!bOk) {
        std::fprintf(stderr, "meditorpictures: cannot write %s\n", strName.c_str());
        return false;
    }
    // Reached only after the PNG is written, so the list never names a picture whose write failed.
    qrc << "    <file alias=\"" << nID << "\">" << strName << "</file>\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: meditorpictures <folder>\n");
        return 2;
    }
    const std::string strFolder = argv[1];
    // The folder must already exist, as nothing here creates it. A failed open is not reported at
    // once but stays in the stream's state, which the last line turns into exit code 1.
    std::ofstream qrc(strFolder + "/pictures.qrc");
    qrc << "<RCC>\n  <qresource prefix=\"/Lumora3DMotionEditorR/PNG\">\n";
    // The first picture that fails ends the run with exit code 1; the files written before it stay
    // in the folder.
    for (const CPicture& p : s_pictures)
        if (!WritePicture(strFolder, qrc, p.nID, p.cx, p.cy, p.pfnDraw)) return 1;
    // Face i gets the ID nFirst + i: the lit face of the button at 6167 is 6169. The lambda holds
    // b and i by reference, which is sound because WritePicture calls it before it returns and
    // does not keep it.
    for (const CToolButton& b : s_toolButtons)
        for (int i = 0; i < 4; ++i)
            if (!WritePicture(strFolder, qrc, b.nFirst + i, b.cx, b.cy,
                              [&](cairo_t* cr) { DrawToolButton(cr, b.cx, b.cy, b.pszLabel, b.faces[i]); }))
                return 1;
    qrc << "  </qresource>\n</RCC>\n";
    return qrc.good() ? 0 : 1;
}
