// Built without contracting multiply-adds: the values must be those of
// each product and sum rounded in turn, as stored pictures expect.
#include "system/videowriters/J2KFieldConvert.h"

#include <cstddef>

namespace {

// Luma depends on the pixel only through the exact integer sum of its
// weighted values, so each possible sum's result is computed once, with
// the same double-precision steps, and looked up: no division per pixel.
constexpr int kMaxLumaSum = (257 + 504 + 98) * 255;

struct CLumaTable {
    uint8_t y[kMaxLumaSum + 1];
    CLumaTable()
    {
        for (int s = 0; s <= kMaxLumaSum; ++s) y[s] = uint8_t(int(double(s) / 1000 + 16));
    }
};
const CLumaTable& Luma()
{
    static const CLumaTable table;
    return table;
}

} // namespace

void J2KConvertPixel(int nB, int nG, int nR, int& nY, int& nCb, int& nCr)
{
    const double r = nR, g = nG, b = nB;
    nY = Luma().y[257 * nR + 504 * nG + 98 * nB];
    nCb = int(-0.1146 * r - 0.3854 * g + 0.5 * b + 128);
    nCr = int(0.5 * r - 0.4542 * g - 0.0458 * b + 128);
}

void J2KConvertFrame(const uint8_t* pBGRA, uint32_t nWidth, uint32_t nHeight, const CJ2KFieldPlanes& field1,
                     const CJ2KFieldPlanes& field2)
{
    size_t nLuma[2] = {0, 0}, nChroma[2] = {0, 0};
    const CJ2KFieldPlanes* fields[2] = {&field1, &field2};
    const CLumaTable& luma = Luma();
    for (uint32_t y = 0; y < nHeight; ++y) {
        const int f = int(y & 1);
        const CJ2KFieldPlanes& out = *fields[f];
        const uint8_t* p = pBGRA + size_t(y) * nWidth * 4;
        for (uint32_t x = 0; x < nWidth; x += 2, p += 8) {
            const double b1 = p[0], g1 = p[1], r1 = p[2], b2 = p[4], g2 = p[5], r2 = p[6];
            const int cb1 = int(-0.1146 * r1 - 0.3854 * g1 + 0.5 * b1 + 128);
            const int cr1 = int(0.5 * r1 - 0.4542 * g1 - 0.0458 * b1 + 128);
            const int cb2 = int(-0.1146 * r2 - 0.3854 * g2 + 0.5 * b2 + 128);
            const int cr2 = int(0.5 * r2 - 0.4542 * g2 - 0.0458 * b2 + 128);
            out.pY[nLuma[f]++] = luma.y[257 * p[2] + 504 * p[1] + 98 * p[0]];
            out.pY[nLuma[f]++] = luma.y[257 * p[6] + 504 * p[5] + 98 * p[4]];
            out.pCb[nChroma[f]] = (cb1 + cb2) / 2;
            out.pCr[nChroma[f]++] = (cr1 + cr2) / 2;
        }
    }
}
