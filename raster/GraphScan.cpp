#include "raster/GraphScan.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "raster/KWBitKernels.h"
#include "raster/KWMonoBitmap.h"
#include "raster/KWWorkerPool.h"

namespace {

static_assert(std::endian::native == std::endian::little, "the A1 bit order below assumes little-endian words");

// The figure interface's miter limit.
constexpr double s_dMiterLimit = 10.0;

// Cairo packs A1 pixels into native 32-bit words, first pixel in the
// lowest bit on this little-endian target; the bitmap wants the leftmost
// pixel in each byte's highest bit: the bits of every byte are reversed.
void CopyReversed(BYTE* dst, const unsigned char* src, size_t n) { KwReverseBitsRow(dst, src, n); }

// Sets (or, with bClear, clears) in dst the pixels set in src, reversed
// as CopyReversed reverses them; the last byte is masked first.
void StoreReversed(BYTE* dst, const unsigned char* src, size_t n, BYTE nTailMask, bool bClear)
{
    if (n == 0) return;
    KwStoreReversedRow(dst, src, n - 1, bClear);
    BYTE nLast = 0;
    KwReverseBitsRow(&nLast, src + n - 1, 1);
    nLast &= nTailMask;
    dst[n - 1] = bClear ? static_cast<BYTE>(dst[n - 1] & ~nLast) : static_cast<BYTE>(dst[n - 1] | nLast);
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
void PiePath(cairo_t* cr, POINT p0, POINT p1, POINT ptStart, POINT ptEnd)
{
    const double cx = (p0.x + p1.x) / 2.0, cy = (p0.y + p1.y) / 2.0;
    const double rx = std::max((p1.x - p0.x) / 2.0, 1e-9), ry = std::max((p1.y - p0.y) / 2.0, 1e-9);
    // The radial points give directions; the arc meets them on the ellipse.
    const double a0 = std::atan2((ptStart.y - cy) / ry, (ptStart.x - cx) / rx);
    double a1 = std::atan2((ptEnd.y - cy) / ry, (ptEnd.x - cx) / rx);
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
        PiePath(cr, p[0], p[1], fig.ptStart, fig.ptEnd);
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

// What a tile keeps of what was painted on it: the raster's bits replaced,
// or the painted pixels set or cleared in them.
enum class EStore { Copy, Set, Clear };

using CPainter = std::function<void(cairo_t*)>;

// Paints into any part of a raster through one reused surface, tile by tile.
class CTileScanner {
public:
    // Tiles no larger than the nSpanWidth x nMaxRows that will be drawn, and
    // than nTileWidth x nTileRows when those are set.
    CTileScanner(LONG nSpanWidth, LONG nMaxRows, LONG nTileWidth, LONG nTileRows = 0)
    {
        LONG nTile = nTileWidth > 0 ? std::max<LONG>(32, nTileWidth / 32 * 32) : s_nTileWidth;
        nTile = std::min(nTile, s_nMaxTileWidth);
        m_nTileWidth = std::min(nTile, nSpanWidth);
        const LONG nSurfaceWidth = m_nTileWidth + 2 * s_nSeam;
        const size_t nStride = static_cast<size_t>(cairo_format_stride_for_width(CAIRO_FORMAT_A1, nSurfaceWidth));
        const size_t nBudgetRows = std::clamp<size_t>(s_nTileBytes / nStride, 2 * s_nSeam + 1, s_nMaxSurface);
        m_nTileRows = std::min(static_cast<LONG>(nBudgetRows) - 2 * s_nSeam, nMaxRows);
        if (nTileRows > 0) m_nTileRows = std::min(m_nTileRows, nTileRows);
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_A1, nSurfaceWidth, m_nTileRows + 2 * s_nSeam);
        if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) return;
        m_cr = cairo_create(m_surface);
        if (cairo_status(m_cr) != CAIRO_STATUS_SUCCESS) return;
        cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_set_source_rgba(m_cr, 0, 0, 0, 1);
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
    LONG TileRows() const { return m_nTileRows; }

    // Rows nTop to nTop + nRows - 1 and columns nLeft (a multiple of 32) to
    // nRight - 1 of a raster nWidth wide, into pDst (holding row nTop),
    // nLineByte bytes apart. Copy rewrites every byte of every tile, even
    // past nRight; Set and Clear change only the pixels painted. The padding
    // after a row's last pixel is never touched.
    void Draw(const CPainter& paint, LONG nWidth, LONG nLeft, LONG nRight, LONG nTop, LONG nRows, BYTE* pDst,
              size_t nLineByte, EStore store)
    {
        unsigned char* pSurface = cairo_image_surface_get_data(m_surface);
        const size_t nStride = static_cast<size_t>(cairo_image_surface_get_stride(m_surface));
        const size_t nRowBytes = (static_cast<size_t>(nWidth) + 7) / 8;
        const size_t nTileBytes = (static_cast<size_t>(m_nTileWidth) + 7) / 8;
        const int nTail = nWidth % 8;
        for (LONG y0 = 0; y0 < nRows; y0 += m_nTileRows) {
            const LONG nTileRows = std::min(m_nTileRows, nRows - y0);
            for (LONG x0 = nLeft; x0 < nRight; x0 += m_nTileWidth) {
                cairo_surface_flush(m_surface);
                std::memset(pSurface, 0, nStride * static_cast<size_t>(nTileRows + 2 * s_nSeam));
                cairo_surface_mark_dirty(m_surface);
                cairo_identity_matrix(m_cr);
                cairo_translate(m_cr, 0.5 - (x0 - s_nSeam), 0.5 - (nTop + y0 - s_nSeam));
                paint(m_cr);
                cairo_surface_flush(m_surface);

                // A tile reaching past the raster's right side may have drawn
                // there: those bits stay out, as a surface of the raster's
                // own width would have clipped them.
                const size_t nFirst = static_cast<size_t>(x0) / 8;
                const size_t nCopy = std::min(nTileBytes, nRowBytes - nFirst);
                const bool bLast = x0 + m_nTileWidth >= nWidth;
                const BYTE nTailMask = bLast && nTail ? static_cast<BYTE>(0xFF << (8 - nTail)) : 0xFF;
                for (LONG y = 0; y < nTileRows; ++y) {
                    const unsigned char* src = pSurface + static_cast<size_t>(y + s_nSeam) * nStride + s_nSeam / 8;
                    BYTE* dst = pDst + static_cast<size_t>(y0 + y) * nLineByte + nFirst;
                    if (store == EStore::Copy) {
                        CopyReversed(dst, src, nCopy);
                        dst[nCopy - 1] &= nTailMask;
                        continue;
                    }
                    StoreReversed(dst, src, nCopy, nTailMask, store == EStore::Clear);
                }
            }
        }
    }

private:
    LONG m_nTileWidth = 0;
    LONG m_nTileRows = 0;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    bool m_bOk = false;
};

// The figure interface's pens, set on every tile.
CPainter FigurePainter(const CGraphScanFigure& fig)
{
    return [&fig](cairo_t* cr) {
        cairo_set_line_width(cr, fig.dPenWidth);
        cairo_set_line_cap(cr, fig.bRoundCap ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, fig.bMiterJoin ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND);
        cairo_set_miter_limit(cr, s_dMiterLimit);
        DrawFigure(cr, fig);
    };
}

// Draws as scanner.Draw does, with the bands of whole tile rows split over
// the library's worker: every tile is the one a single scanner would draw
// and writes only its own rows, so the bits are the same however the work
// is split. The other part gets a scanner of its own, made with the same
// sizes; one that cannot be made leaves its rows undrawn (clear, where a
// copy was asked for).
void DrawSplit(CTileScanner& scanner, LONG nSpanWidth, LONG nMaxRows, LONG nTileWidth, LONG nTileRowsLimit,
               const CPainter& paint, LONG nWidth, LONG nLeft, LONG nRight, LONG nTop, LONG nRows, BYTE* pDst,
               size_t nLineByte, EStore store)
{
    const LONG nTileRows = std::max<LONG>(scanner.TileRows(), 1);
    const int nBands = static_cast<int>((nRows + nTileRows - 1) / nTileRows);
    // The worker's threshold counts frame pixels; a 1-bit sample costs far
    // less, and four of them count as one.
    const size_t nPixels = static_cast<size_t>(nRight - nLeft) * static_cast<size_t>(nRows) / 4;
    // The other parts share the scanners made for them as the threads come
    // to them, as the bands of DrawBands do.
    std::mutex mutex;
    std::vector<std::unique_ptr<CTileScanner>> aIdle;   // guarded by mutex
    KwForRows(nBands, nPixels, [&](int nBegin, int nEnd) {
        const LONG y0 = static_cast<LONG>(nBegin) * nTileRows;
        const LONG y1 = std::min<LONG>(static_cast<LONG>(nEnd) * nTileRows, nRows);
        BYTE* pBand = pDst + static_cast<size_t>(y0) * nLineByte;
        if (nBegin == 0) {
            scanner.Draw(paint, nWidth, nLeft, nRight, nTop + y0, y1 - y0, pBand, nLineByte, store);
            return;
        }
        std::unique_ptr<CTileScanner> pOwn;
        {
            std::lock_guard lock(mutex);
            if (!aIdle.empty()) {
                pOwn = std::move(aIdle.back());
                aIdle.pop_back();
            }
        }
        if (!pOwn) pOwn = std::make_unique<CTileScanner>(nSpanWidth, nMaxRows, nTileWidth, nTileRowsLimit);
        CTileScanner& own = *pOwn;
        if (own.Ok()) {
            own.Draw(paint, nWidth, nLeft, nRight, nTop + y0, y1 - y0, pBand, nLineByte, store);
            std::lock_guard lock(mutex);
            aIdle.push_back(std::move(pOwn));
        } else if (store == EStore::Copy) {
            const size_t nFirst = static_cast<size_t>(nLeft) / 8, nRowBytes = (static_cast<size_t>(nWidth) + 7) / 8;
            for (LONG y = y0; y < y1; ++y) std::memset(pBand + static_cast<size_t>(y - y0) * nLineByte + nFirst, 0, nRowBytes - nFirst);
        }
    });
}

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
    CTileScanner scanner(nWidth, nHeight, 0);
    if (!scanner.Ok()) {
        pBmp->Delete();
        return -1;
    }
    scanner.Draw(FigurePainter(fig), nWidth, 0, nWidth, 0, nHeight, pBmp->m_pData, pBmp->m_dwLineByte, EStore::Copy);
    return 0;
}

int GraphScanBands(const CGraphScanFigure& fig, LONG nWidth, LONG nHeight, LONG nBandRows,
                   const std::function<bool(LONG nTop, CKWMonoBitmap& band)>& fnBand, LONG nTileWidth)
{
    if (!Drawable(nWidth, nHeight) || nBandRows < 1) return -1;
    const LONG nRows = std::min(nBandRows, nHeight);
    CTileScanner scanner(nWidth, nRows, nTileWidth);
    if (!scanner.Ok()) return -1;
    const CPainter paint = FigurePainter(fig);
    CKWMonoBitmap band;
    for (LONG nTop = 0; nTop < nHeight; nTop += nRows) {
        const LONG nBand = std::min(nRows, nHeight - nTop);
        // A band of the same shape is reused as it is: drawing rewrites
        // every pixel and leaves the zeroed padding alone.
        if (!band.m_pBuffer || band.m_nWidth != nWidth || band.m_nHeight != nBand) {
            band.Delete();
            if (band.Create(nWidth, nBand) != 0) return -1;
        }
        scanner.Draw(paint, nWidth, 0, nWidth, nTop, nBand, band.m_pData, band.m_dwLineByte, EStore::Copy);
        if (!fnBand(nTop, band)) return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The canvas.

struct CGraphScanShape {
    enum EKind { Segments, Polyline, Bezier, Polygon, Rect, RoundRect, Ellipse, Pie };
    EKind nKind;
    std::span<const POINT> aPoints;     // the kinds drawn through points
    POINT pt0{0, 0}, pt1{0, 0};         // the kinds drawn in a box, minimum corner first
    POINT ptStart{0, 0}, ptEnd{0, 0};   // pie radials
    SIZE sizeCorner{0, 0};              // rounded rectangle's corner ellipse

    bool Closed() const { return nKind != Segments && nKind != Polyline && nKind != Bezier; }
};

namespace {

// The platform's own dash patterns of a geometric pen, in pen widths.
constexpr struct { int nCount; double aLength[6]; } s_aDashPatterns[] = {
    {2, {3, 1}},                // dash
    {2, {1, 1}},                // dot
    {4, {3, 1, 1, 1}},          // dash-dot
    {6, {3, 1, 1, 1, 1, 1}},    // dash-dot-dot
};

void ApplyPen(cairo_t* cr, const CGraphScanPen& pen)
{
    const double w = std::max<LONG>(pen.nWidth, 1);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, pen.bFlatCap ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, pen.join == EGraphScanJoin::Miter   ? CAIRO_LINE_JOIN_MITER
                            : pen.join == EGraphScanJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                 : CAIRO_LINE_JOIN_ROUND);
    cairo_set_miter_limit(cr, s_dMiterLimit);
    double aDash[6];
    int nCount = 0;
    if (pen.nDash >= 1 && pen.nDash <= 4) {
        const auto& pattern = s_aDashPatterns[pen.nDash - 1];
        nCount = pattern.nCount;
        for (int i = 0; i < nCount; ++i) aDash[i] = pattern.aLength[i] * w;
    } else if (pen.nDash == 7 && pen.nDashCount >= 1 && pen.nDashCount <= 6) {
        // A table of nothing but zeros would draw no pen at all and stop the
        // rasteriser; it draws solid instead.
        bool bAny = false;
        for (int i = 0; i < pen.nDashCount; ++i) bAny |= pen.aDash[i] != 0;
        if (bAny) {
            nCount = pen.nDashCount;
            for (int i = 0; i < nCount; ++i) aDash[i] = pen.aDash[i];
        }
    }
    cairo_set_dash(cr, aDash, nCount, 0);
}

void ShapePath(cairo_t* cr, const CGraphScanShape& shape)
{
    const std::span<const POINT> p = shape.aPoints;
    const size_t n = p.size();
    switch (shape.nKind) {
    case CGraphScanShape::Segments:
        for (size_t i = 0; i + 1 < n; ++i) {
            cairo_move_to(cr, p[i].x, p[i].y);
            cairo_line_to(cr, p[i + 1].x, p[i + 1].y);
        }
        break;
    case CGraphScanShape::Polyline:
    case CGraphScanShape::Polygon:
        cairo_move_to(cr, p[0].x, p[0].y);
        for (size_t i = 1; i < n; ++i) cairo_line_to(cr, p[i].x, p[i].y);
        if (shape.nKind == CGraphScanShape::Polygon) cairo_close_path(cr);
        break;
    case CGraphScanShape::Bezier:
        cairo_move_to(cr, p[0].x, p[0].y);
        for (size_t i = 1; i + 2 < n; i += 3)
            cairo_curve_to(cr, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, p[i + 2].x, p[i + 2].y);
        break;
    case CGraphScanShape::Rect:
        cairo_rectangle(cr, shape.pt0.x, shape.pt0.y, shape.pt1.x - shape.pt0.x, shape.pt1.y - shape.pt0.y);
        break;
    case CGraphScanShape::RoundRect:
        RoundRectPath(cr, shape.pt0.x, shape.pt0.y, shape.pt1.x, shape.pt1.y, shape.sizeCorner.cx,
                      shape.sizeCorner.cy);
        break;
    case CGraphScanShape::Ellipse:
        EllipsePath(cr, (shape.pt0.x + shape.pt1.x) / 2.0, (shape.pt0.y + shape.pt1.y) / 2.0,
                    (shape.pt1.x - shape.pt0.x) / 2.0, (shape.pt1.y - shape.pt0.y) / 2.0);
        break;
    case CGraphScanShape::Pie:
        PiePath(cr, shape.pt0, shape.pt1, shape.ptStart, shape.ptEnd);
        break;
    }
}

// A box corner pair with the minimum corner first.
std::pair<POINT, POINT> Normalised(POINT pt0, POINT pt1)
{
    return {POINT{std::min(pt0.x, pt1.x), std::min(pt0.y, pt1.y)}, POINT{std::max(pt0.x, pt1.x), std::max(pt0.y, pt1.y)}};
}

bool TestBit(const BYTE* row, LONG x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; }

// The first pixel from x on, before nEnd, whose bit is bSet; nEnd if none.
// Whole bytes of the other value are skipped at once.
LONG NextBit(const BYTE* row, LONG x, LONG nEnd, bool bSet)
{
    const BYTE nSkip = bSet ? 0x00 : 0xFF;
    while (x < nEnd) {
        if ((x & 7) == 0 && row[x >> 3] == nSkip) {
            x += 8;
            continue;
        }
        if (TestBit(row, x) == bSet) return x;
        ++x;
    }
    return nEnd;
}

// The first pixel of the clear run that ends at x (x itself clear).
LONG RunStart(const BYTE* row, LONG x)
{
    while (x > 0) {
        if ((x & 7) == 0 && row[(x >> 3) - 1] == 0) {
            x -= 8;
            continue;
        }
        if (TestBit(row, x - 1)) break;
        --x;
    }
    return x;
}

void SetRun(BYTE* row, LONG l, LONG r)
{
    for (; l < r && (l & 7); ++l) row[l >> 3] |= static_cast<BYTE>(0x80 >> (l & 7));
    for (; l + 8 <= r; l += 8) row[l >> 3] = 0xFF;
    for (; l < r; ++l) row[l >> 3] |= static_cast<BYTE>(0x80 >> (l & 7));
}

}  // namespace

namespace {

// What one pass over a shape paints: the pen's outline, the brush's fill
// (under the outline), or both.
CPainter ShapePainter(const CGraphScanPen& pen, const CGraphScanShape& shape, bool bFill, bool bStroke)
{
    return [&pen, &shape, bFill, bStroke](cairo_t* cr) {
        ApplyPen(cr, pen);
        ShapePath(cr, shape);
        if (bFill) bStroke ? cairo_fill_preserve(cr) : cairo_fill(cr);
        if (bStroke) cairo_stroke(cr);
        cairo_new_path(cr);
    };
}

}  // namespace

// One pass of a shape on a banded canvas, kept with its own copy of the
// points and the part of the raster it can touch.
struct CGraphScanCanvas::CPass {
    CGraphScanShape shape;
    std::vector<POINT> aPoints;
    CGraphScanPen pen;
    bool bFill = false, bStroke = false, bClear = false;
    LONG nLeft = 0, nRight = 0, nTop = 0, nBottom = 0;
};

CGraphScanCanvas::CGraphScanCanvas(LONG nTileWidth, LONG nTileRows) : m_nTileWidth(nTileWidth), m_nTileRows(nTileRows) {}

CGraphScanCanvas::~CGraphScanCanvas() = default;

int CGraphScanCanvas::Create(LONG nWidth, LONG nHeight)
{
    m_bmp.Delete();
    m_bBlank = true;
    m_bUncleared = false;
    m_bBanded = false;
    m_aPasses.clear();
    m_nWidth = m_nHeight = 0;
    if (!Drawable(nWidth, nHeight) || m_bmp.CreateUncleared(nWidth, nHeight) != 0) return -1;
    m_bUncleared = true;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    return 0;
}

int CGraphScanCanvas::CreateBanded(LONG nWidth, LONG nHeight)
{
    Create(0, 0);
    if (!Drawable(nWidth, nHeight)) return -1;
    m_bBanded = true;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    return 0;
}

int CGraphScanCanvas::DrawBands(LONG nBandRows, const std::function<void(LONG nTop, const CKWMonoBitmap& band)>& fnBand) const
{
    if (!m_bBanded || nBandRows < 1) return -1;
    const LONG nRows = std::min(nBandRows, m_nHeight);
    const int nBands = static_cast<int>((m_nHeight + nRows - 1) / nRows);
    std::atomic<bool> bFailed{false};
    // Counted as the whole raster's drawing would be: four samples a pixel.
    const size_t nPixels = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight) / 4;
    // A band and its surfaces, made once and reused by every band drawn
    // with them. The tiles differ from the whole raster's, which changes no
    // bit. The parts are many more than the threads that take them, so a
    // part takes the set another part has finished with, if any: a set of
    // its own for every part made and freed a band and a surface of up to
    // a megabyte each time.
    struct CWork {
        CKWMonoBitmap band;
        std::vector<std::unique_ptr<CTileScanner>> aScanners;
    };
    std::mutex mutex;
    std::vector<std::unique_ptr<CWork>> aIdle;   // guarded by mutex
    KwForRows(nBands, nPixels, [&](int nBegin, int nEnd) {
        std::unique_ptr<CWork> pWork;
        {
            std::lock_guard lock(mutex);
            if (!aIdle.empty()) {
                pWork = std::move(aIdle.back());
                aIdle.pop_back();
            }
        }
        if (!pWork) {
            pWork = std::make_unique<CWork>();
            pWork->aScanners.resize(m_aPasses.size());
        }
        CKWMonoBitmap& band = pWork->band;
        std::vector<std::unique_ptr<CTileScanner>>& aScanners = pWork->aScanners;
        for (int b = nBegin; b < nEnd; ++b) {
            const LONG nTop = static_cast<LONG>(b) * nRows;
            const LONG nBand = std::min(nRows, m_nHeight - nTop);
            if (!band.m_pBuffer || band.m_nHeight != nBand) {
                band.Delete();
                if (band.Create(m_nWidth, nBand) != 0) {
                    bFailed = true;
                    return;
                }
            } else {
                std::memset(band.m_pBuffer, 0, band.m_dwSize);
            }
            // On the cleared band, the first pass to reach it sets its bits
            // by copying them, as the first shape on a whole raster does.
            bool bTouched = false;
            for (size_t i = 0; i < m_aPasses.size(); ++i) {
                const CPass& pass = m_aPasses[i];
                const LONG y0 = std::max(pass.nTop, nTop), y1 = std::min(pass.nBottom, nTop + nBand);
                if (y0 >= y1) continue;
                std::unique_ptr<CTileScanner>& pScanner = aScanners[i];
                if (!pScanner) pScanner = std::make_unique<CTileScanner>(pass.nRight - pass.nLeft, nRows, m_nTileWidth, m_nTileRows);
                if (!pScanner->Ok()) continue;
                CGraphScanShape shape = pass.shape;
                shape.aPoints = pass.aPoints;
                const EStore store = pass.bClear ? EStore::Clear : bTouched ? EStore::Set : EStore::Copy;
                pScanner->Draw(ShapePainter(pass.pen, shape, pass.bFill, pass.bStroke), m_nWidth, pass.nLeft,
                               pass.nRight, y0, y1 - y0, band.m_pData + static_cast<size_t>(y0 - nTop) * band.m_dwLineByte,
                               band.m_dwLineByte, store);
                bTouched = true;
            }
            fnBand(nTop, band);
        }
        std::lock_guard lock(mutex);
        aIdle.push_back(std::move(pWork));
    });
    return bFailed ? -1 : 0;
}

const CKWMonoBitmap& CGraphScanCanvas::GetBitmap() const
{
    Settle();
    return m_bmp;
}

void CGraphScanCanvas::Settle() const
{
    if (m_bUncleared && m_bmp.m_pBuffer) std::memset(m_bmp.m_pBuffer, 0, m_bmp.m_dwSize);
    m_bUncleared = false;
}

void CGraphScanCanvas::Draw(const CGraphScanShape& shape)
{
    if (!m_bmp.m_pBuffer && !m_bBanded) return;
    int64_t minX, minY, maxX, maxY;
    if (shape.Closed() && shape.nKind != CGraphScanShape::Polygon) {
        minX = shape.pt0.x, minY = shape.pt0.y, maxX = shape.pt1.x, maxY = shape.pt1.y;
    } else {
        // A Bezier segment stays inside the hull of its points.
        if (shape.aPoints.empty()) return;
        minX = maxX = shape.aPoints[0].x;
        minY = maxY = shape.aPoints[0].y;
        for (const POINT& pt : shape.aPoints) {
            minX = std::min<int64_t>(minX, pt.x), maxX = std::max<int64_t>(maxX, pt.x);
            minY = std::min<int64_t>(minY, pt.y), maxY = std::max<int64_t>(maxY, pt.y);
        }
    }
    // The pen reaches half its width from the path, a miter at most the
    // limit times that; a pixel more covers the sampling of the edges.
    const int64_t w = std::max<LONG>(m_pen.nWidth, 1);
    const int64_t nReach = (m_pen.join == EGraphScanJoin::Miter ? 10 : 1) * (w + 1) / 2 + 2;
    // Beyond this the rasteriser's fixed-point coordinates would wrap.
    if (minX - nReach < -kGraphScanMaxSide || minY - nReach < -kGraphScanMaxSide ||
        maxX + nReach > int64_t{m_nWidth} + kGraphScanMaxSide || maxY + nReach > int64_t{m_nHeight} + kGraphScanMaxSide)
        return;

    const auto pass = [&](int64_t nGrow, EStore store, bool bFill, bool bStroke) {
        const LONG nLeft = static_cast<LONG>(std::max<int64_t>(0, minX - nGrow)) / 32 * 32;
        const LONG nRight = static_cast<LONG>(std::min<int64_t>(m_nWidth, maxX + nGrow + 1));
        const LONG nTop = static_cast<LONG>(std::max<int64_t>(0, minY - nGrow));
        const LONG nBottom = static_cast<LONG>(std::min<int64_t>(m_nHeight, maxY + nGrow + 1));
        if (nLeft >= nRight || nTop >= nBottom) return;
        if (m_bBanded) {
            CPass& kept = m_aPasses.emplace_back();
            kept.shape = shape;
            kept.aPoints.assign(shape.aPoints.begin(), shape.aPoints.end());
            kept.shape.aPoints = {};
            kept.pen = m_pen;
            kept.bFill = bFill, kept.bStroke = bStroke, kept.bClear = store == EStore::Clear;
            kept.nLeft = nLeft, kept.nRight = nRight, kept.nTop = nTop, kept.nBottom = nBottom;
            return;
        }
        CTileScanner scanner(nRight - nLeft, nBottom - nTop, m_nTileWidth, m_nTileRows);
        if (!scanner.Ok()) return;
        if (m_bUncleared && store == EStore::Set) {
            // Setting bits on a clear raster is copying them: the tiles
            // write their rows from nLeft on to at least nRight, and the
            // rest is cleared here.
            const size_t nLine = m_bmp.m_dwLineByte;
            const size_t nFirst = static_cast<size_t>(nLeft) / 8;
            const size_t nEnd = std::min<size_t>((static_cast<size_t>(nRight) + 7) / 8, nLine);
            std::memset(m_bmp.m_pData, 0, static_cast<size_t>(nTop) * nLine);
            for (LONG y = nTop; y < nBottom; ++y) {
                BYTE* pRow = m_bmp.m_pData + static_cast<size_t>(y) * nLine;
                std::memset(pRow, 0, nFirst);
                std::memset(pRow + nEnd, 0, nLine - nEnd);
            }
            std::memset(m_bmp.m_pData + static_cast<size_t>(nBottom) * nLine, 0,
                        static_cast<size_t>(m_bmp.m_nHeight - nBottom) * nLine);
            m_bUncleared = false;
            store = EStore::Copy;
        }
        Settle();
        const CPainter paint = ShapePainter(m_pen, shape, bFill, bStroke);
        DrawSplit(scanner, nRight - nLeft, nBottom - nTop, m_nTileWidth, m_nTileRows, paint, m_bmp.m_nWidth, nLeft,
                  nRight, nTop, nBottom - nTop, m_bmp.m_pData + static_cast<size_t>(nTop) * m_bmp.m_dwLineByte,
                  m_bmp.m_dwLineByte, store);
    };
    if (!shape.Closed()) {
        pass(nReach, EStore::Set, false, true);
    } else if (m_bBrushWhite) {
        pass(nReach, EStore::Set, true, true);
    } else {
        if (!m_bBlank) pass(2, EStore::Clear, true, false);
        pass(nReach, EStore::Set, false, true);
    }
    m_bBlank = false;
}

void CGraphScanCanvas::Segments(std::span<const POINT> aPoints)
{
    if (aPoints.size() >= 2) Draw(CGraphScanShape{CGraphScanShape::Segments, aPoints});
}

void CGraphScanCanvas::Polyline(std::span<const POINT> aPoints)
{
    if (aPoints.size() >= 2) Draw(CGraphScanShape{CGraphScanShape::Polyline, aPoints});
}

void CGraphScanCanvas::PolyBezier(std::span<const POINT> aPoints)
{
    if (aPoints.size() >= 4 && (aPoints.size() - 1) % 3 == 0) Draw(CGraphScanShape{CGraphScanShape::Bezier, aPoints});
}

void CGraphScanCanvas::Polygon(std::span<const POINT> aPoints)
{
    if (aPoints.size() >= 2) Draw(CGraphScanShape{CGraphScanShape::Polygon, aPoints});
}

void CGraphScanCanvas::Rectangle(POINT pt0, POINT pt1)
{
    const auto [p0, p1] = Normalised(pt0, pt1);
    Draw(CGraphScanShape{CGraphScanShape::Rect, {}, p0, p1});
}

void CGraphScanCanvas::RoundRect(POINT pt0, POINT pt1, LONG nEllipseWidth, LONG nEllipseHeight)
{
    const auto [p0, p1] = Normalised(pt0, pt1);
    CGraphScanShape shape{CGraphScanShape::RoundRect, {}, p0, p1};
    shape.sizeCorner = SIZE{nEllipseWidth, nEllipseHeight};
    Draw(shape);
}

void CGraphScanCanvas::Ellipse(POINT pt0, POINT pt1)
{
    const auto [p0, p1] = Normalised(pt0, pt1);
    Draw(CGraphScanShape{CGraphScanShape::Ellipse, {}, p0, p1});
}

void CGraphScanCanvas::Pie(POINT pt0, POINT pt1, POINT ptStart, POINT ptEnd)
{
    const auto [p0, p1] = Normalised(pt0, pt1);
    Draw(CGraphScanShape{CGraphScanShape::Pie, {}, p0, p1, ptStart, ptEnd});
}

bool CGraphScanCanvas::FloodFill(LONG x, LONG y)
{
    Settle();
    if (!m_bmp.m_pBuffer || x < 0 || y < 0 || x >= m_bmp.m_nWidth || y >= m_bmp.m_nHeight) return false;
    const LONG W = m_bmp.m_nWidth, H = m_bmp.m_nHeight;
    const auto row = [&](LONG r) { return m_bmp.m_pData + static_cast<size_t>(r) * m_bmp.m_dwLineByte; };
    if (TestBit(row(y), x)) return false;
    // A black brush gives the clear area the colour it already has.
    if (!m_bBrushWhite) return true;
    // Runs are filled as they are taken, so a filled pixel stops the fill
    // like a set one, and every clear run is entered at most twice (from
    // above and from below).
    std::vector<POINT> aSeeds{POINT{x, y}};
    while (!aSeeds.empty()) {
        const POINT seed = aSeeds.back();
        aSeeds.pop_back();
        BYTE* pRow = row(seed.y);
        if (TestBit(pRow, seed.x)) continue;
        const LONG l = RunStart(pRow, seed.x);
        const LONG r = NextBit(pRow, seed.x, W, true);
        SetRun(pRow, l, r);
        for (const LONG ny : {seed.y - 1, seed.y + 1}) {
            if (ny < 0 || ny >= H) continue;
            const BYTE* pNext = row(ny);
            for (LONG a = NextBit(pNext, l, r, false); a < r; a = NextBit(pNext, NextBit(pNext, a, r, true), r, false))
                aSeeds.push_back(POINT{a, ny});
        }
    }
    m_bBlank = false;
    return true;
}

void CGraphScanCanvas::Invert()
{
    Settle();
    if (!m_bmp.m_pBuffer) return;
    const size_t nBytes = (static_cast<size_t>(m_bmp.m_nWidth) + 7) / 8;
    const int nTail = m_bmp.m_nWidth % 8;
    for (LONG y = 0; y < m_bmp.m_nHeight; ++y) {
        BYTE* pRow = m_bmp.m_pData + static_cast<size_t>(y) * m_bmp.m_dwLineByte;
        for (size_t i = 0; i < nBytes; ++i) pRow[i] = static_cast<BYTE>(~pRow[i]);
        if (nTail) pRow[nBytes - 1] &= static_cast<BYTE>(0xFF << (8 - nTail));
    }
    m_bBlank = false;
}

int CGraphScanCanvas::Read(CKWMonoBitmap* pBmp, LONG nLeft, LONG nTop, LONG nWidth, LONG nHeight) const
{
    Settle();
    pBmp->Delete();
    if (!m_bmp.m_pBuffer || nLeft < 0 || nTop < 0 || nLeft % 8 != 0 || nWidth < 1 || nHeight < 1 ||
        int64_t{nLeft} + nWidth > m_bmp.m_nWidth || int64_t{nTop} + nHeight > m_bmp.m_nHeight)
        return -1;
    if (pBmp->Create(nWidth, nHeight) != 0) return -1;
    const size_t nBytes = (static_cast<size_t>(nWidth) + 7) / 8;
    const int nTail = nWidth % 8;
    for (LONG y = 0; y < nHeight; ++y) {
        BYTE* dst = pBmp->m_pData + static_cast<size_t>(y) * pBmp->m_dwLineByte;
        std::memcpy(dst, m_bmp.m_pData + static_cast<size_t>(nTop + y) * m_bmp.m_dwLineByte + nLeft / 8, nBytes);
        if (nTail) dst[nBytes - 1] &= static_cast<BYTE>(0xFF << (8 - nTail));
    }
    return 0;
}

void CGraphScanCanvas::Detach(CKWMonoBitmap* pBmp)
{
    Settle();
    pBmp->Delete();
    pBmp->Swap(m_bmp);
    Create(0, 0);
}
