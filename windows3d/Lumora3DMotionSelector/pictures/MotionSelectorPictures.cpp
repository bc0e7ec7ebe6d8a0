// Draws the motion selector's transport pictures and writes them as PNG
// files with the resource list that compiles them into the library:
//   motionselectorpictures <folder>
// writes <folder>/<id>.png for every picture and <folder>/pictures.qrc
// (prefix /Lumora3DMotionSelector/PNG, each picture under its id).
// Four pictures per button, in the order normal, hover, pressed, disabled:
// play 7022, pause 7026, stop 7030, step 7034 (36 x 25, a white symbol on
// dark grey, lighter for hover, blue when pressed, faded when disabled)
// and TAKE 7038 (70 x 25, green, dark when pressed, grey when disabled).
// The corners outside the rounded face stay transparent.

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct CRgb {
    double r, g, b;
};
CRgb Rgb(int r, int g, int b) { return CRgb{r / 255.0, g / 255.0, b / 255.0}; }

void Source(cairo_t* cr, const CRgb& c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void RoundedFace(cairo_t* cr, int cx, int cy, const CRgb& face, const CRgb& edge)
{
    const double r = 3.0, x0 = 0.5, y0 = 0.5, x1 = cx - 0.5, y1 = cy - 0.5;
    cairo_new_path(cr);
    cairo_arc(cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, M_PI / 2);
    cairo_arc(cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    Source(cr, face);
    cairo_fill_preserve(cr);
    Source(cr, edge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

enum CSymbol { kPlay, kPause, kStop, kStep, kTake };

void Symbol(cairo_t* cr, CSymbol s, int cx, int cy, const CRgb& ink, double a)
{
    const double xc = cx / 2.0, yc = cy / 2.0;
    Source(cr, ink, a);
    switch (s) {
    case kPlay:
        cairo_move_to(cr, xc - 5, yc - 7);
        cairo_line_to(cr, xc + 7, yc);
        cairo_line_to(cr, xc - 5, yc + 7);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case kPause:
        cairo_rectangle(cr, xc - 6, yc - 7, 4, 14);
        cairo_rectangle(cr, xc + 2, yc - 7, 4, 14);
        cairo_fill(cr);
        break;
    case kStop:
        cairo_rectangle(cr, xc - 6, yc - 6, 12, 12);
        cairo_fill(cr);
        break;
    case kStep:
        cairo_rectangle(cr, xc - 8, yc - 7, 3, 14);
        cairo_rectangle(cr, xc - 3, yc - 7, 3, 14);
        cairo_fill(cr);
        cairo_move_to(cr, xc + 2, yc - 7);
        cairo_line_to(cr, xc + 10, yc);
        cairo_line_to(cr, xc + 2, yc + 7);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case kTake: {
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 13);
        cairo_text_extents_t e;
        cairo_text_extents(cr, "TAKE", &e);
        cairo_move_to(cr, xc - e.width / 2 - e.x_bearing, yc - e.height / 2 - e.y_bearing);
        cairo_show_text(cr, "TAKE");
        break;
    }
    }
}

struct CPicture {
    int nID;
    CSymbol symbol;
    int nState;   // 0 normal, 1 hover, 2 pressed, 3 disabled
};

void Draw(cairo_t* cr, const CPicture& p, int cx, int cy)
{
    const CRgb white = Rgb(255, 255, 255);
    if (p.symbol == kTake) {
        static const CRgb faces[4] = {Rgb(40, 140, 60), Rgb(60, 170, 80), Rgb(20, 70, 30), Rgb(100, 100, 100)};
        RoundedFace(cr, cx, cy, faces[p.nState], Rgb(20, 20, 20));
        Symbol(cr, kTake, cx, cy, white, p.nState == 3 ? 0.45 : 1.0);
        return;
    }
    static const CRgb faces[4] = {Rgb(60, 60, 60), Rgb(95, 95, 95), Rgb(40, 90, 190), Rgb(60, 60, 60)};
    RoundedFace(cr, cx, cy, faces[p.nState], Rgb(20, 20, 20));
    Symbol(cr, p.symbol, cx, cy, white, p.nState == 3 ? 0.3 : 1.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: motionselectorpictures <folder>\n");
        return 2;
    }
    const std::string strFolder = argv[1];
    std::vector<CPicture> pictures;
    const CSymbol groups[5] = {kPlay, kPause, kStop, kStep, kTake};
    for (int g = 0; g < 5; ++g)
        for (int s = 0; s < 4; ++s) pictures.push_back(CPicture{7022 + g * 4 + s, groups[g], s});
    std::ofstream qrc(strFolder + "/pictures.qrc");
    qrc << "<RCC>\n  <qresource prefix=\"/Lumora3DMotionSelector/PNG\">\n";
    for (const CPicture& p : pictures) {
        const int cx = p.symbol == kTake ? 70 : 36, cy = 25;
        cairo_surface_t* pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy);
        cairo_t* cr = cairo_create(pSurface);
        Draw(cr, p, cx, cy);
        cairo_destroy(cr);
        const std::string strName = std::to_string(p.nID) + ".png";
        if (cairo_surface_write_to_png(pSurface, (strFolder + "/" + strName).c_str()) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "motionselectorpictures: cannot write %s\n", strName.c_str());
            cairo_surface_destroy(pSurface);
            return 1;
        }
        cairo_surface_destroy(pSurface);
        qrc << "    <file alias=\"" << p.nID << "\">" << strName << "</file>\n";
    }
    qrc << "  </qresource>\n</RCC>\n";
    return qrc.good() ? 0 : 1;
}
