#include "raster/GraphScan.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "raster/KWMonoBitmap.h"

namespace {

static_assert(std::endian::native == std::endian::little, "the A1 bit order below assumes little-endian words");

// The figure interface's miter limit.
constexpr double s_dMiterLimit = 10.0;

// Cairo packs A1 pixels into native 32-bit words, first pixel in the
// lowest bit on this little-endian target; the bitmap wants the leftmost
// pixel in each byte's highest bit: the bits of every byte are reversed.
uint64_t ReverseBytesBits(uint64_t v)
{
    v = ((v >> 1) & 0x5555555555555555u) | ((v & 0x5555555555555555u) << 1);
    v = ((v >> 2) & 0x3333333333333333u) | ((v & 0x3333333333333333u) << 2);
    return ((v >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((v & 0x0F0F0F0F0F0F0F0Fu) << 4);
}

void CopyReversed(BYTE* dst, const unsigned char* src, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, src + i, 8);
        v = ReverseBytesBits(v);
        std::memcpy(dst + i, &v, 8);
    }
    for (; i < n; ++i) dst[i] = static_cast<BYTE>(ReverseBytesBits(src[i]));
}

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

// Cairo's image surfaces stop at 32767 pixels a side. Tiles start on
// 32-bit boundaries so that a tile's bytes land on whole bytes of the row.
constexpr LONG s_nMaxSurface = 32767;
// Cairo clips a figure to its surface, and a clipped edge can set a pixel
// beside the clip line that the unclipped figure leaves clear. Each tile is
// therefore drawn on a surface this much larger on every side, and only
// its own pixels are kept: a seam between tiles is never a clip line.
constexpr LONG s_nSeam = 16;
static_assert(s_nSeam % 8 == 0, "a tile's own pixels start on a whole byte of its surface");
constexpr LONG s_nMaxTileWidth = (s_nMaxSurface - 2 * s_nSeam) / 32 * 32;
// About this much surface is drawn per tile: big enough that walking the
// figure's path once per tile costs little, small enough that clearing,
// drawing and copying the tile stay in the processor's cache.
constexpr LONG s_nTileWidth = 8192;
constexpr size_t s_nTileBytes = size_t{1} << 18;

// Draws the figure into any run of raster rows through one reused surface,
// tile by tile.
class CTileScanner {
public:
    CTileScanner(const CGraphScanFigure& fig, LONG nWidth, LONG nMaxRows, LONG nTileWidth) : m_fig(fig), m_nWidth(nWidth)
    {
        LONG nTile = nTileWidth > 0 ? std::max<LONG>(32, nTileWidth / 32 * 32) : s_nTileWidth;
        nTile = std::min(nTile, s_nMaxTileWidth);
        m_nTileWidth = std::min(nTile, nWidth);
        const LONG nSurfaceWidth = m_nTileWidth + 2 * s_nSeam;
        const size_t nStride = static_cast<size_t>(cairo_format_stride_for_width(CAIRO_FORMAT_A1, nSurfaceWidth));
        const size_t nBudgetRows = std::clamp<size_t>(s_nTileBytes / nStride, 2 * s_nSeam + 1, s_nMaxSurface);
        m_nTileRows = std::min(static_cast<LONG>(nBudgetRows) - 2 * s_nSeam, nMaxRows);
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_A1, nSurfaceWidth, m_nTileRows + 2 * s_nSeam);
        if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) return;
        m_cr = cairo_create(m_surface);
        if (cairo_status(m_cr) != CAIRO_STATUS_SUCCESS) return;
        cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_set_source_rgba(m_cr, 0, 0, 0, 1);
        cairo_set_line_width(m_cr, fig.dPenWidth);
        cairo_set_line_cap(m_cr, fig.bRoundCap ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(m_cr, fig.bMiterJoin ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND);
        cairo_set_miter_limit(m_cr, s_dMiterLimit);
        m_bOk = true;
    }
    ~CTileScanner()
    {
        if (m_cr) cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    CTileScanner(const CTileScanner&) = delete;
    CTileScanner& operator=(const CTileScanner&) = delete;

    bool Ok() const { return m_bOk; }

    // Rows nTop to nTop + nRows - 1 of the raster into pDst, nLineByte
    // bytes apart. Every byte that holds a pixel is written; the padding
    // after a row's last pixel is left as it was.
    void Draw(LONG nTop, LONG nRows, BYTE* pDst, size_t nLineByte)
    {
        unsigned char* pSurface = cairo_image_surface_get_data(m_surface);
        const size_t nStride = static_cast<size_t>(cairo_image_surface_get_stride(m_surface));
        const size_t nRowBytes = (static_cast<size_t>(m_nWidth) + 7) / 8;
        const size_t nTileBytes = (static_cast<size_t>(m_nTileWidth) + 7) / 8;
        const int nTail = m_nWidth % 8;
        for (LONG y0 = 0; y0 < nRows; y0 += m_nTileRows) {
            const LONG nTileRows = std::min(m_nTileRows, nRows - y0);
            for (LONG x0 = 0; x0 < m_nWidth; x0 += m_nTileWidth) {
                cairo_surface_flush(m_surface);
                std::memset(pSurface, 0, nStride * static_cast<size_t>(nTileRows + 2 * s_nSeam));
                cairo_surface_mark_dirty(m_surface);
                cairo_identity_matrix(m_cr);
                cairo_translate(m_cr, 0.5 - (x0 - s_nSeam), 0.5 - (nTop + y0 - s_nSeam));
                DrawFigure(m_cr, m_fig);
                cairo_surface_flush(m_surface);

                // A tile reaching past the raster's right side may have drawn
                // there: those bits stay out, as a surface of the raster's
                // own width would have clipped them.
                const size_t nFirst = static_cast<size_t>(x0) / 8;
                const size_t nCopy = std::min(nTileBytes, nRowBytes - nFirst);
                const bool bLast = x0 + m_nTileWidth >= m_nWidth;
                for (LONG y = 0; y < nTileRows; ++y) {
                    const unsigned char* src = pSurface + static_cast<size_t>(y + s_nSeam) * nStride + s_nSeam / 8;
                    BYTE* dst = pDst + static_cast<size_t>(y0 + y) * nLineByte + nFirst;
                    CopyReversed(dst, src, nCopy);
                    if (bLast && nTail) dst[nCopy - 1] &= static_cast<BYTE>(0xFF << (8 - nTail));
                }
            }
        }
    }

private:
    const CGraphScanFigure& m_fig;
    LONG m_nWidth;
    LONG m_nTileWidth = 0;
    LONG m_nTileRows = 0;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    bool m_bOk = false;
};

bool Drawable(LONG nWidth, LONG nHeight)
{
    return nWidth >= 1 && nHeight >= 1 && nWidth <= kGraphScanMaxSide && nHeight <= kGraphScanMaxSide;
}

}  // namespace

int GraphScanDraw(const CGraphScanFigure& fig, LONG nWidth, LONG nHeight, CKWMonoBitmap* pBmp)
{
    pBmp->Delete();
    if (!Drawable(nWidth, nHeight)) return -1;
    if (pBmp->Create(nWidth, nHeight) != 0) return -1;
    CTileScanner scanner(fig, nWidth, nHeight, 0);
    if (!scanner.Ok()) {
        pBmp->Delete();
        return -1;
    }
    scanner.Draw(0, nHeight, pBmp->m_pData, pBmp->m_dwLineByte);
    return 0;
}

int GraphScanBands(const CGraphScanFigure& fig, LONG nWidth, LONG nHeight, LONG nBandRows,
                   const std::function<bool(LONG nTop, CKWMonoBitmap& band)>& fnBand, LONG nTileWidth)
{
    if (!Drawable(nWidth, nHeight) || nBandRows < 1) return -1;
    const LONG nRows = std::min(nBandRows, nHeight);
    CTileScanner scanner(fig, nWidth, nRows, nTileWidth);
    if (!scanner.Ok()) return -1;
    CKWMonoBitmap band;
    for (LONG nTop = 0; nTop < nHeight; nTop += nRows) {
        const LONG nBand = std::min(nRows, nHeight - nTop);
        // A band of the same shape is reused as it is: drawing rewrites
        // every pixel and leaves the zeroed padding alone.
        if (!band.m_pBuffer || band.m_nWidth != nWidth || band.m_nHeight != nBand) {
            band.Delete();
            if (band.Create(nWidth, nBand) != 0) return -1;
        }
        scanner.Draw(nTop, nBand, band.m_pData, band.m_dwLineByte);
        if (!fnBand(nTop, band)) return 1;
    }
    return 0;
}
