#pragma once
// CDibPainter: the surface a CDib draws into, standing in for a window's
// device context. The program that owns the window implements it (the
// editor with Qt). Palettes have no meaning on it: every picture reaches it
// as true colour.

#include "platform/WinTypes.h"

class CDibPainter {
public:
    virtual ~CDibPainter() = default;

    // Stretches the source rectangle of a top-down picture of 32-bit pixels
    // (bytes blue, green, red, unused) to the destination rectangle, pixel
    // by pixel without smoothing. Source rectangles count rows from the top
    // and may reach outside the picture; what lies outside is not drawn.
    virtual void StretchPixels(LONG xDst, LONG yDst, LONG cxDst, LONG cyDst, const BYTE* pPixels, LONG nWidth,
                               LONG nHeight, LONG nPitch, LONG xSrc, LONG ySrc, LONG cxSrc, LONG cySrc) = 0;
};
