#pragma once
// Scan conversion of one figure into a 1-bit raster, standing in for the
// platform's 2D graphics interface: pens and brushes set bits, nothing
// clears them. Coordinates are already mapped to the raster; integer
// coordinates name pixel centres.
//
// The rasteriser's surfaces are limited in size, so a raster is drawn in
// tiles and handed out in bands of whole rows: a figure of any size the
// bitmaps can hold is drawn the same as one that fits a single surface.

#include <functional>
#include <vector>

#include "platform/WinTypes.h"

class CKWMonoBitmap;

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
