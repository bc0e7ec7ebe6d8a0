#include "raster/GraphScan.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "raster/KWMonoBitmap.h"

namespace {

static_assert(std::endian::native == std::endian::little, "the A1 bit order below assumes little-endian words");

// The figure interface's miter limit.
constexpr double s_dMiterLimit = 10.0;

struct CBitReverse {
    BYTE a[256];
    CBitReverse()
    {
        for (int i = 0; i < 256; ++i) {
            int r = 0;
            for (int b = 0; b < 8; ++b)
                if (i & (1 << b)) r |= 0x80 >> b;
            a[i] = static_cast<BYTE>(r);
        }
    }
};
const CBitReverse s_reverse;

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, std::max(rx, 1e-9), std::max(ry, 1e-9));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void RoundRectPath(cairo_t* cr, double x0, double y0, double x1, double y1, double ew, double eh)
{
    const double rx = std::min(std::fabs(ew) / 2, (x1 - x0) / 2);
    const double ry = std::min(std::fabs(eh) / 2, (y1 - y0) / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        return;
    }
    const auto corner = [&](double cx, double cy, double a0) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
        cairo_restore(cr);
    };
    cairo_new_sub_path(cr);
    corner(x1 - rx, y0 + ry, -M_PI / 2);
    corner(x1 - rx, y1 - ry, 0);
    corner(x0 + rx, y1 - ry, M_PI / 2);
    corner(x0 + rx, y0 + ry, M_PI);
    cairo_close_path(cr);
}

// The pie runs clockwise on screen from the start radial to the end radial;
// with y pointing down that is cairo's direction of increasing angle.
void PiePath(cairo_t* cr, const CGraphScanFigure& fig)
{
    const POINT& p0 = fig.aPoints[0];
    const POINT& p1 = fig.aPoints[1];
    const double cx = (p0.x + p1.x) / 2.0, cy = (p0.y + p1.y) / 2.0;
    const double rx = std::max((p1.x - p0.x) / 2.0, 1e-9), ry = std::max((p1.y - p0.y) / 2.0, 1e-9);
    // The radial points give directions; the arc meets them on the ellipse.
    const double a0 = std::atan2((fig.ptStart.y - cy) / ry, (fig.ptStart.x - cx) / rx);
    double a1 = std::atan2((fig.ptEnd.y - cy) / ry, (fig.ptEnd.x - cx) / rx);
    if (a1 <= a0) a1 += 2 * M_PI;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, a0, a1);
    cairo_restore(cr);
    cairo_close_path(cr);
}

void DrawFigure(cairo_t* cr, const CGraphScanFigure& fig)
{
    const std::vector<POINT>& p = fig.aPoints;
    const size_t n = p.size();
    bool bClosed = false;
    switch (fig.nKind) {
    case 1:
        if (n < 2) return;
        cairo_move_to(cr, p[0].x, p[0].y);
        cairo_line_to(cr, p[1].x, p[1].y);
        break;
    case 2:
        // Each segment is stroked on its own: separate sub-paths meet in
        // no join.
        for (size_t i = 0; i + 1 < n; ++i) {
            cairo_move_to(cr, p[i].x, p[i].y);
            cairo_line_to(cr, p[i + 1].x, p[i + 1].y);
        }
        break;
    case 3:
        if (n < 2) return;
        cairo_rectangle(cr, p[0].x, p[0].y, p[1].x - p[0].x, p[1].y - p[0].y);
        bClosed = true;
        break;
    case 4:
        if (n < 2) return;
        RoundRectPath(cr, p[0].x, p[0].y, p[1].x, p[1].y, fig.sizeCorner.cx, fig.sizeCorner.cy);
        bClosed = true;
        break;
    case 5:
        if (n < 2) return;
        EllipsePath(cr, (p[0].x + p[1].x) / 2.0, (p[0].y + p[1].y) / 2.0, (p[1].x - p[0].x) / 2.0,
                    (p[1].y - p[0].y) / 2.0);
        bClosed = true;
        break;
    case 6:
        if (n < 2) return;
        PiePath(cr, fig);
        bClosed = true;
        break;
    case 7:
        if (n < 1) return;
        cairo_move_to(cr, p[0].x, p[0].y);
        for (size_t i = 1; i < n; ++i) cairo_line_to(cr, p[i].x, p[i].y);
        cairo_close_path(cr);
        bClosed = true;
        break;
    case 8:
        if (n < 4 || (n - 1) % 3 != 0) return;
        cairo_move_to(cr, p[0].x, p[0].y);
        for (size_t i = 1; i + 2 < n; i += 3)
            cairo_curve_to(cr, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, p[i + 2].x, p[i + 2].y);
        break;
    default:
        return;
    }
    if (bClosed && fig.bFill) cairo_fill_preserve(cr);
    if (fig.dPenWidth > 0) cairo_stroke(cr);
    cairo_new_path(cr);
}

}  // namespace

int GraphScanDraw(const CGraphScanFigure& fig, LONG nWidth, LONG nHeight, CKWMonoBitmap* pBmp)
{
    pBmp->Delete();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A1, nWidth, nHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return -1;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_set_line_width(cr, fig.dPenWidth);
    cairo_set_line_cap(cr, fig.bRoundCap ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, fig.bMiterJoin ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND);
    cairo_set_miter_limit(cr, s_dMiterLimit);
    cairo_translate(cr, 0.5, 0.5);
    DrawFigure(cr, fig);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    int nResult = -1;
    if (pBmp->Create(nWidth, nHeight) == 0) {
        const unsigned char* pSrc = cairo_image_surface_get_data(surface);
        const int nStride = cairo_image_surface_get_stride(surface);
        const DWORD nCopy = std::min<DWORD>(pBmp->m_dwLineByte, static_cast<DWORD>(nStride));
        // Cairo packs A1 pixels into native 32-bit words, first pixel in the
        // lowest bit on this little-endian target; the bitmap wants the
        // leftmost pixel in each byte's highest bit.
        for (LONG y = 0; y < nHeight; ++y) {
            const unsigned char* src = pSrc + static_cast<size_t>(y) * nStride;
            BYTE* dst = pBmp->m_pData + static_cast<size_t>(y) * pBmp->m_dwLineByte;
            for (DWORD i = 0; i < nCopy; ++i) dst[i] = s_reverse.a[src[i]];
        }
        nResult = 0;
    }
    cairo_surface_destroy(surface);
    return nResult;
}
