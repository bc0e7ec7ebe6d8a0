#pragma once
// What the drawings of kwpictures share: colours, the picture record and a
// few path helpers over cairo.

#include <cairo.h>

#include <cmath>
#include <cstddef>
#include <initializer_list>

struct CRgb {
    double r, g, b;
};

inline CRgb Rgb(int r, int g, int b) { return CRgb{r / 255.0, g / 255.0, b / 255.0}; }

// The colours one drawing uses; a disabled twin swaps the whole set.
struct CInks {
    CRgb fore;     // the shape itself
    CRgb accent;   // a part that tells the picture apart
    CRgb light;    // a label or highlight on the shape
};

inline const CInks s_normal{Rgb(226, 226, 226), Rgb(96, 160, 228), Rgb(250, 250, 250)};
// The disabled twin lies on the same button faces, whose two bands are 85
// and 117: its greys stay off both, the shape and its label above them
// (near the 160 of a disabled caption, well below the normal set), the
// accent below.
inline const CInks s_disabled{Rgb(148, 148, 148), Rgb(56, 56, 56), Rgb(160, 160, 160)};

inline void Fill(cairo_t* cr, const CRgb& c)
{
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_fill(cr);
}

inline void Line(cairo_t* cr, double x0, double y0, double x1, double y1, const CRgb& c, double dWidth)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, dWidth);
    cairo_stroke(cr);
}

inline void Polygon(cairo_t* cr, std::initializer_list<double> xy)
{
    const double* p = xy.begin();
    cairo_move_to(cr, p[0], p[1]);
    for (size_t i = 2; i + 1 < xy.size(); i += 2)
        cairo_line_to(cr, p[i], p[i + 1]);
    cairo_close_path(cr);
}

// Cuts the current path out of what is drawn, down to the background.
inline void Cut(cairo_t* cr)
{
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A rectangle with rounded corners as the current path.
inline void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_arc(cr, x + w - r, y + r, r, 1.5 * M_PI, 2 * M_PI);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, 0.5 * M_PI);
    cairo_arc(cr, x + r, y + h - r, r, 0.5 * M_PI, M_PI);
    cairo_close_path(cr);
}

// Strokes the current path in a colour.
inline void Stroke(cairo_t* cr, const CRgb& c, double dWidth)
{
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, dWidth);
    cairo_stroke(cr);
}

struct CPicture {
    unsigned nID;
    int nWidth, nHeight;
    void (*pfnDraw)(cairo_t*, const CInks&);
    const CInks* pInks;
    // Tree bitmaps have no alpha: they are drawn opaque on the mask colour
    // that the image list makes clear.
    bool bOnMask;
};

// The tool-bar pictures, one per command, 20 by 20.
const CPicture* ToolBarPictures(size_t* pnCount);
// The layer control pane's buttons with their dimmed twins and the state
// icons of its list, 20 by 20.
const CPicture* LayerPanePictures(size_t* pnCount);
// The object kinds of the layer list's rows, 20 by 20.
const CPicture* ObjectKindPictures(size_t* pnCount);
// The decoration editor's and board panel's size-row labels, 16 by 16.
const CPicture* DecoratePictures(size_t* pnCount);
// The layer step timeline's take kinds and transition marks, 26 by 20.
const CPicture* StepPictures(size_t* pnCount);
// The transition effects' patterns and the layers' actions, 26 by 20.
const CPicture* EffectPictures(size_t* pnCount);
// The arrow pad's single and double arrows in four directions, 20 by 20.
const CPicture* ArrowPadPictures(size_t* pnCount);
// The style pane's buttons with their dimmed twins, 16 by 16.
const CPicture* StylePanePictures(size_t* pnCount);
// The tool bar's zoom lenses, 20 by 20, for the pictures that show them
// smaller.
void DrawToolBarZoomIn(cairo_t* cr, const CInks& k);
void DrawToolBarZoomOut(cairo_t* cr, const CInks& k);
// The still export dialog's view and zoom buttons, 16 by 16.
const CPicture* ExportPictures(size_t* pnCount);
// The preview dialogs' play buttons in four states, 56 by 28.
const CPicture* PreviewPictures(size_t* pnCount);
// The preview monitor's frame, button row, side-panel arrows and icon, and
// its two scope scales at 1920 by 1080.
const CPicture* MonitorPictures(size_t* pnCount);
// The style palette page's lock marks, 20 by 20, and its tabs' strip of
// 36 icons.
const CPicture* StylePalettePictures(size_t* pnCount);
