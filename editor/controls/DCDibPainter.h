#pragma once
// Draws a CDib into one of the editor's device contexts, opaque and
// without smoothing (nearest pixel), as the video-for-Windows drawing of a
// DIB does.

#include "platform/qt/Gdi.h"
#include "raster/DibPainter.h"

class CDCDibPainter : public CDibPainter {
public:
    explicit CDCDibPainter(CDC& dc) : m_dc(dc) {}
    void StretchPixels(LONG xDst, LONG yDst, LONG cxDst, LONG cyDst, const BYTE* pPixels, LONG nWidth, LONG nHeight,
                       LONG nPitch, LONG xSrc, LONG ySrc, LONG cxSrc, LONG cySrc) override;

private:
    CDC& m_dc;
};
