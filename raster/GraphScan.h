#pragma once
// Scan conversion of one figure into a 1-bit raster, standing in for the
// platform's 2D graphics interface: pens and brushes set bits, nothing
// clears them. Coordinates are already mapped to the raster; integer
// coordinates name pixel centres.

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

// Re-creates the bitmap at nWidth x nHeight and draws the figure into it.
// 0, or -1 when no raster of that size can be made (the bitmap is then
// left empty).
int GraphScanDraw(const CGraphScanFigure& fig, LONG nWidth, LONG nHeight, CKWMonoBitmap* pBmp);
