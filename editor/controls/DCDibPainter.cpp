/*
 * Scales a rectangle of 32-bit pixels onto a device context by nearest pixel, skipping source
 * positions outside the bitmap.
 */
#include "editor/controls/DCDibPainter.h"

#include <cstddef>
#include <cstdint>

void CDCDibPainter::StretchPixels(LONG xDst, LONG yDst, LONG cxDst, LONG cyDst, const BYTE* pPixels, LONG nWidth,
                                  LONG nHeight, LONG nPitch, LONG xSrc, LONG ySrc, LONG cxSrc, LONG cySrc)
{
    if (pPixels == nullptr || cxDst <= 0 || cyDst <= 0 || cxSrc <= 0 || cySrc <= 0)
        return;
    for (LONG j = 0; j < cyDst; ++j) {
        // The product is taken in 64 bits so it cannot overflow. Two source rows stretched to four
        // are read as 0, 0, 1, 1.
        const LONG sy = ySrc + static_cast<LONG>(static_cast<int64_t>(j) * cySrc / cyDst);
        if (sy < 0 || sy >= nHeight)
            continue;
        const auto* row = reinterpret_cast<const DWORD*>(pPixels + static_cast<size_t>(sy) * nPitch);
        for (LONG i = 0; i < cxDst; ++i) {
            const LONG sx = xSrc + static_cast<LONG>(static_cast<int64_t>(i) * cxSrc / cxDst);
            if (sx < 0 || sx >= nWidth)
                continue;
            if (DWORD* d = m_dc.GetPixelAddress(xDst + i, yDst + j))
                *d = row[sx] | 0xFF000000u;
        }
    }
}
