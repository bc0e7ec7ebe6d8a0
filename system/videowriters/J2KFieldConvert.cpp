// Built without contracting multiply-adds: the values must be those of
// each product and sum rounded in turn, as stored pictures expect.
#include "system/videowriters/J2KFieldConvert.h"

#include <cstddef>

void J2KConvertPixel(int nB, int nG, int nR, int& nY, int& nCb, int& nCr)
{
    const double r = nR, g = nG, b = nB;
    nY = int(uint8_t((257 * r + 504 * g + 98 * b) / 1000 + 16));
    nCb = int(uint8_t(-0.1146 * r - 0.3854 * g + 0.5 * b + 128));
    nCr = int(uint8_t(0.5 * r - 0.4542 * g - 0.0458 * b + 128));
}

void J2KConvertFrame(const uint8_t* pBGRA, uint32_t nWidth, uint32_t nHeight, const CJ2KFieldPlanes& field1,
                     const CJ2KFieldPlanes& field2)
{
    size_t nLuma[2] = {0, 0}, nChroma[2] = {0, 0};
    const CJ2KFieldPlanes* fields[2] = {&field1, &field2};
    for (uint32_t y = 0; y < nHeight; ++y) {
        const int f = int(y & 1);
        const CJ2KFieldPlanes& out = *fields[f];
        const uint8_t* p = pBGRA + size_t(y) * nWidth * 4;
        for (uint32_t x = 0; x < nWidth; x += 2, p += 8) {
            int y1, cb1, cr1, y2, cb2, cr2;
            J2KConvertPixel(p[0], p[1], p[2], y1, cb1, cr1);
            J2KConvertPixel(p[4], p[5], p[6], y2, cb2, cr2);
            out.pY[nLuma[f]++] = y1;
            out.pY[nLuma[f]++] = y2;
            out.pCb[nChroma[f]] = (cb1 + cb2) / 2;
            out.pCr[nChroma[f]++] = (cr1 + cr2) / 2;
        }
    }
}
