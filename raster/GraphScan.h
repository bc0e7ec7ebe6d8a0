#pragma once
// Scan conversion into 1-bit rasters, standing in for the platform's 2D
// graphics interface: one figure at a time (its pens and brushes set bits,
// nothing clears them), or several shapes, fills and inversions in turn on
// one canvas. Coordinates are already mapped to the raster; integer
// coordinates name pixel centres.
//
// The rasteriser's surfaces are limited in size, so a raster is drawn in
// tiles (and a figure handed out in bands of whole rows if wished): a
// raster of any size the bitmaps can hold is drawn the same as one that
// fits a single surface.

#include <functional>
#include <span>
#include <vector>

#include "platform/WinTypes.h"
#include "raster/KWMonoBitmap.h"

struct CGraphScanFigure {
    int nKind = 0;                  // the figure kinds of CDrawGraph, 1 to 8
    std::vector<POINT> aPoints;     // mapped points the kind uses
    SIZE sizeCorner{0, 0};          // rounded rectangle: corner ellipse size
    POINT ptStart{0, 0};            // pie: points on the start and end radials
    POINT ptEnd{0, 0};
    double dPenWidth = 0;
    bool bRoundCap = true;
    bool bMiterJoin = false;        // otherwise round joins
    bool bFill = false;
};

// The widest and tallest raster drawn. Beyond it the rasteriser's
// fixed-point coordinates would wrap, so larger sizes are refused.
constexpr LONG kGraphScanMaxSide = 1 << 20;

// Re-creates the bitmap at nWidth x nHeight and draws the figure into it.
// 0, or -1 when no raster of that size can be made (the bitmap is then
// left empty).
int GraphScanDraw(const CGraphScanFigure& fig, LONG nWidth, LONG nHeight, CKWMonoBitmap* pBmp);

// Draws the raster of nWidth x nHeight one band of nBandRows rows at a time,
// top to bottom, so that no more than a band is held at once. Each band is
// handed to fnBand in a bitmap nWidth wide holding just the band's rows (the
// last band may be shorter), with the raster row it starts at; fnBand
// returns false to stop. nTileWidth is the width of raster drawn per
// surface (0: a width chosen for speed); it changes only the cost, never
// the bits. 0 when every band was delivered, -1 when the size cannot be
// drawn or a band cannot be allocated, 1 when fnBand stopped the drawing.
int GraphScanBands(const CGraphScanFigure& fig, LONG nWidth, LONG nHeight, LONG nBandRows,
                   const std::function<bool(LONG nTop, CKWMonoBitmap& band)>& fnBand, LONG nTileWidth = 0);

// The joins of a canvas pen. A miter longer than ten pen widths falls back
// to a bevel, the limit the figure interface has always used.
enum class EGraphScanJoin { Round, Bevel, Miter };

// A geometric pen of the canvas: it always draws white.
struct CGraphScanPen {
    LONG nWidth = 0;            // pixels; 0 is the one-pixel pen
    int nDash = 0;              // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 7 the table below
    int nDashCount = 0;         // entries of aDash that code 7 uses
    DWORD aDash[6] = {};        // pixels, alternately drawn and skipped
    bool bFlatCap = false;      // otherwise round
    EGraphScanJoin join = EGraphScanJoin::Round;
};

struct CGraphScanShape;

// One 1-bit raster onto which several shapes are drawn in turn, as on a
// memory device that holds a 1-bit bitmap: it starts black, a white pen
// outlines, a solid brush of either colour fills closed shapes (under the
// outline), and flood fill and inversion work on the whole raster.
// Coordinates are raster pixels, integer coordinates naming pixel centres.
// A shape reaching further than kGraphScanMaxSide outside the raster is not
// drawn, nor is anything on a canvas that was not created.
//
// The raster is held whole, or banded (below); each shape is drawn in
// tiles over the part of it that the shape can touch, so small shapes on a
// large raster cost little.
class CGraphScanCanvas {
public:
    // nTileWidth and nTileRows bound the raster drawn per surface (0: sizes
    // chosen for speed); they change only the cost, never the bits.
    explicit CGraphScanCanvas(LONG nTileWidth = 0, LONG nTileRows = 0);

    // A cleared raster of nWidth x nHeight; 0, or -1 when none of that size
    // can be made (the canvas is then empty).
    int Create(LONG nWidth, LONG nHeight);
    const CKWMonoBitmap& GetBitmap() const;

    void SetPen(const CGraphScanPen& pen) { m_pen = pen; }
    // A white brush covers what closed shapes enclose and what a flood fill
    // reaches; a black one clears it.
    void SetBrush(bool bWhite) { m_bBrushWhite = bWhite; }

    // Every segment between consecutive points by itself, each with its own
    // caps and no joins, as moving to the first point and drawing a line to
    // each next one does.
    void Segments(std::span<const POINT> aPoints);
    void Polyline(std::span<const POINT> aPoints);
    // A chain of cubic Bezier segments: start, then two controls and an end
    // per segment. Any other count of points draws nothing.
    void PolyBezier(std::span<const POINT> aPoints);
    // Closed implicitly; filled alternately, so overlaps of an even count
    // stay open.
    void Polygon(std::span<const POINT> aPoints);
    void Rectangle(POINT pt0, POINT pt1);
    // nEllipseWidth x nEllipseHeight is the corner ellipse's whole size.
    void RoundRect(POINT pt0, POINT pt1, LONG nEllipseWidth, LONG nEllipseHeight);
    void Ellipse(POINT pt0, POINT pt1);
    // The ellipse in the box pt0 (the minimum corner) to pt1 cut clockwise
    // on screen from the direction of ptStart to that of ptEnd, both seen
    // from the box's centre.
    void Pie(POINT pt0, POINT pt1, POINT ptStart, POINT ptEnd);

    // Gives the brush's colour to the clear area that reaches (x, y) through
    // edge neighbours, up to set pixels and the raster's sides. False when
    // the point lies outside or on a set pixel (nothing changes then).
    bool FloodFill(LONG x, LONG y);
    // Every pixel of the raster flips; the row padding stays clear.
    void Invert();

    // The rectangle of the raster at (nLeft, nTop), nLeft a multiple of 8,
    // into a bitmap of nWidth x nHeight. 0, or -1 when the rectangle is empty
    // or leaves the raster or the bitmap cannot be made (pBmp is then empty).
    int Read(CKWMonoBitmap* pBmp, LONG nLeft, LONG nTop, LONG nWidth, LONG nHeight) const;
    // Hands the whole raster over without copying; the canvas is empty after.
    void Detach(CKWMonoBitmap* pBmp);

    // A canvas of nWidth x nHeight whose raster is never held whole: each
    // shape is kept as it is drawn, and DrawBands draws them all again one
    // band of rows at a time, so a large raster costs the memory of a band
    // and stays in the processor's cache. FloodFill, Invert, Read and
    // GetBitmap need the whole raster and find none. 0, or -1 when no
    // raster of that size can be drawn (the canvas is then empty).
    int CreateBanded(LONG nWidth, LONG nHeight);
    bool IsBanded() const { return m_bBanded; }
    LONG GetWidth() const { return m_nWidth; }
    LONG GetHeight() const { return m_nHeight; }
    // Hands a banded canvas's raster over top to bottom, in bands of
    // nBandRows rows (the last may be shorter): fnBand gets each band's
    // first raster row and a bitmap as wide as the raster holding its rows,
    // with the bits the whole raster would have there. The bands of a large
    // raster are shared with the library's worker, so fnBand may run on two
    // threads at once, for different bands. 0, or -1 when the canvas is not
    // banded or a band cannot be made (some bands may have been handed over).
    int DrawBands(LONG nBandRows, const std::function<void(LONG nTop, const CKWMonoBitmap& band)>& fnBand) const;

    CGraphScanCanvas(const CGraphScanCanvas&) = delete;
    CGraphScanCanvas& operator=(const CGraphScanCanvas&) = delete;
    ~CGraphScanCanvas();

private:
    struct CPass;
    void Draw(const CGraphScanShape& shape);
    void Settle() const;

    // A new raster is cleared only when first looked at, or around the
    // first shape, which writes its own part whole: a large raster is then
    // written once instead of twice.
    mutable CKWMonoBitmap m_bmp;
    mutable bool m_bUncleared = false;
    CGraphScanPen m_pen;
    bool m_bBrushWhite = false;
    bool m_bBlank = true;       // nothing set since Create: a black fill has nothing to clear
    LONG m_nTileWidth;
    LONG m_nTileRows;
    LONG m_nWidth = 0;          // the raster's size, held whole or banded
    LONG m_nHeight = 0;
    bool m_bBanded = false;
    std::vector<CPass> m_aPasses;   // a banded canvas's drawing, in order
};
