/*
 * Copies a 32-bit bitmap into a memory surface pixel by pixel: each destination pixel is mapped
 * back to one source pixel, and pairs outside either picture are skipped. Alpha is copied, not
 * blended.
 */
#include "platform/DibTarget.h"

#include <cstring>

int StretchDIBits(KwDibTarget* hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* pBits, const BITMAPINFO* pInfo, UINT iUsage, DWORD rop)
{
    if (!hdc || !hdc->bits || !pBits || !pInfo || rop != SRCCOPY || iUsage != DIB_RGB_COLORS) return 0;
    const BITMAPINFOHEADER& bh = pInfo->bmiHeader;
    if (bh.biBitCount != 32 || bh.biCompression != BI_RGB || bh.biWidth <= 0 || bh.biHeight == 0) return 0;
    if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return 0;
    const int64_t nBmpW = bh.biWidth;
    const int64_t nBmpH = bh.biHeight < 0 ? -int64_t{bh.biHeight} : bh.biHeight;
    const bool bTopDown = bh.biHeight < 0;
    const auto* pSrc = static_cast<const BYTE*>(pBits);
    int nRows = 0;
    for (int dy = 0; dy < destHeight; ++dy) {
        const int64_t ty = int64_t{yDest} + dy;
        // Widened to 64 bits so that the product cannot overflow. Stretching 2 source rows to 4
        // gives rows 0, 0, 1, 1.
        if (ty < 0 || ty >= hdc->height) continue;
        // ySrc counts from the picture's top; a bottom-up bitmap stores
        // that row last.
        const int64_t sy = ySrc + int64_t{dy} * srcHeight / destHeight;
        if (sy < 0 || sy >= nBmpH) continue;
        // Rows of 4-byte pixels need no padding. In a bottom-up bitmap of height 3, row 0 is
        // stored at index 2.
        const BYTE* pRow = pSrc + (bTopDown ? sy : nBmpH - 1 - sy) * nBmpW * 4;
        BYTE* pOut = hdc->bits + ty * hdc->pitch;
        bool bDrawn = false;
        for (int dx = 0; dx < destWidth; ++dx) {
            const int64_t tx = int64_t{xDest} + dx;
            const int64_t sx = xSrc + int64_t{dx} * srcWidth / destWidth;
            if (tx < 0 || tx >= hdc->width || sx < 0 || sx >= nBmpW) continue;
            std::memcpy(pOut + tx * 4, pRow + sx * 4, 4);
            bDrawn = true;
        }
        // A row counts once, and only if at least one pixel survived the clipping.
        nRows += bDrawn;
    }
    return nRows;
}
