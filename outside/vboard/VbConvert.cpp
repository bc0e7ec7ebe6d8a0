/*
 * Converts rows of pixels between BGRA words and 10-bit 4:2:2:4 words in integer arithmetic, with
 * coefficients worked out once per colour standard. VbMatrixFor picks the matrix and the caller
 * passes it to the row functions, which keep no state. The vector kernels call these same
 * functions for the pixels that do not fill a vector.
 */
#include "outside/vboard/VbConvert.h"

#include <algorithm>
#include <cmath>

#include "outside/vboard/MvDefs.h"

namespace {

// Rounds to 16 fractional bits, so 1.0 becomes 65536.
int32_t Fixed(double v)
{
    return static_cast<int32_t>(std::lround(v * 65536.0));
}

CVbMatrix MakeMatrix(double kr, double kb)
{
    const double kg = 1.0 - kr - kb;
    const double sy = 876.0 / 255.0, sc = 896.0 / 255.0;
    CVbMatrix m {};
    // Each row's coefficients sum exactly to the rule's total, so white
    // gives 940 and every grey a chroma of exactly 512.
    m.yr = Fixed(kr * sy);
    m.yb = Fixed(kb * sy);
    // Green takes what rounding leaves over. The three add up to 225135, and white gives (225135 *
    // 255 + 32768) >> 16 = 876, plus 64 = 940.
    m.yg = Fixed(sy) - m.yr - m.yb;
    m.ur = Fixed(-kr / (2 * (1 - kb)) * sc);
    m.ub = Fixed(0.5 * sc);
    m.ug = -m.ur - m.ub;
    m.vr = Fixed(0.5 * sc);
    m.vb = Fixed(-kb / (2 * (1 - kr)) * sc);
    m.vg = -m.vr - m.vb;
    const double iy = 255.0 / 876.0, ic = 255.0 / 896.0;
    m.ry = Fixed(iy);
    m.rv = Fixed(2 * (1 - kr) * ic);
    m.gu = Fixed(-2 * (1 - kb) * kb / kg * ic);
    m.gv = Fixed(-2 * (1 - kr) * kr / kg * ic);
    m.bu = Fixed(2 * (1 - kb) * ic);
    return m;
}

const CVbMatrix s_bt601 = MakeMatrix(0.299, 0.114);
const CVbMatrix s_bt709 = MakeMatrix(0.2126, 0.0722);

// Words outside the limited range overshoot: Y 1023 with neutral chroma comes to 279 and is cut to
// 255. Without the cut it would spill into the next channel's bits.
uint32_t Clamp255(int32_t v)
{
    return static_cast<uint32_t>(std::clamp(v, 0, 255));
}

} // namespace

const CVbMatrix& VbMatrixFor(uint32_t eColorimetry)
{
    // Any value other than BT.601, unknown ones included, gets BT.709.
    return eColorimetry == keMvColorimetryITUR_BT_601 ? s_bt601 : s_bt709;
}

void VbArgbToYuv10RowScalar(const uint32_t* pSrc, uint32_t* pDst, uint32_t nWidth, const CVbMatrix& m)
{
    for (uint32_t x = 0; x < nWidth; x += 2) {
        const uint32_t p0 = pSrc[x], p1 = x + 1 < nWidth ? pSrc[x + 1] : p0;
        const int32_t b0 = p0 & 0xFF, g0 = (p0 >> 8) & 0xFF, r0 = (p0 >> 16) & 0xFF;
        const int32_t b1 = p1 & 0xFF, g1 = (p1 >> 8) & 0xFF, r1 = (p1 >> 16) & 0xFF;
        const int32_t r = r0 + r1, g = g0 + g1, b = b0 + b1;
        // r, g and b are sums of two pixels, so the shift of 17 also halves them, and 65536 is
        // half a unit for rounding. Two pure blue pixels give 448 + 512 = 960.
        const uint32_t cb = static_cast<uint32_t>(512 + ((m.ur * r + m.ug * g + m.ub * b + 65536) >> 17));
        const uint32_t cr = static_cast<uint32_t>(512 + ((m.vr * r + m.vg * g + m.vb * b + 65536) >> 17));
        const uint32_t y0 = static_cast<uint32_t>(64 + ((m.yr * r0 + m.yg * g0 + m.yb * b0 + 32768) >> 16));
        pDst[x] = y0 | cb << 10 | VbKey8To10(p0 >> 24) << 20;
        // A lone last pixel has no odd word to carry Cr, so only its Cb is stored.
        if (x + 1 < nWidth) {
            const uint32_t y1 = static_cast<uint32_t>(64 + ((m.yr * r1 + m.yg * g1 + m.yb * b1 + 32768) >> 16));
            pDst[x + 1] = y1 | cr << 10 | VbKey8To10(p1 >> 24) << 20;
        }
    }
}

void VbYuv10ToArgbRowScalar(const uint32_t* pSrc, uint32_t* pDst, uint32_t nWidth, const CVbMatrix& m)
{
    for (uint32_t x = 0; x < nWidth; ++x) {
        const uint32_t w = pSrc[x];
        // Pixels 4 and 5 both take Cb from word 4 and Cr from word 5. Pairs count from pSrc, so it
        // must point at an even pixel. pDst must not be the same row, as word 4 would be
        // overwritten before pixel 5 reads it.
        const uint32_t wEven = pSrc[x & ~1u];
        const int32_t y = static_cast<int32_t>(w & 0x3FF) - 64;
        const int32_t u = static_cast<int32_t>((wEven >> 10) & 0x3FF) - 512;
        // A lone last pixel has no Cr of its own and reads as grey in it.
        const int32_t v = (x | 1) < nWidth ? static_cast<int32_t>((pSrc[x | 1] >> 10) & 0x3FF) - 512 : 0;
        const int32_t ly = m.ry * y + 32768;
        const uint32_t r = Clamp255((ly + m.rv * v) >> 16);
        const uint32_t g = Clamp255((ly + m.gu * u + m.gv * v) >> 16);
        const uint32_t b = Clamp255((ly + m.bu * u) >> 16);
        pDst[x] = b | g << 8 | r << 16 | VbKey10To8((w >> 20) & 0x3FF) << 24;
    }
}
