#pragma once
// The per-pixel rules of the frame buffer as row kernels. Pixels are
// 0xAARRGGBB words with straight (not premultiplied) colour; all arithmetic
// is integer with every division rounding down.

#include <cstddef>
#include <cstdint>

// floor(x / 255) for x in [0, 255 * 255], the products of two bytes.
inline uint32_t KwDiv255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// floor(x / a) for a in [1, 255] and x in [0, 255 * a]. Single precision
// division rounds correctly, and in this range a true quotient that is not
// an integer stays at least 1/a below the next one, far beyond the rounding
// error, so truncation gives the floor; unlike an integer division it
// vectorises. (A reciprocal multiply with integer corrections measured
// slower.)
inline uint32_t KwDivByAlpha(uint32_t x, uint32_t a)
{
    // Through int32_t: a float to unsigned conversion costs a branch.
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(x)) /
                                                      static_cast<float>(static_cast<int32_t>(a))));
}

// Luminance 0..255 of a pixel.
inline uint32_t KwLuminance(uint32_t p)
{
    const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return (19661 * r + 38666 * g + 7209 * b + 32768) >> 16;
}

// Compositing of one source pixel over one destination pixel (the copy's
// mode 1). A source of alpha 0 only reaches a destination of alpha 0, and
// only when it is not all zero.
uint32_t KwCompositePixel(uint32_t s, uint32_t d);

// The row kernels below run on the best vector unit the processor has,
// chosen once at load; every one gives the same bits.

// Rows of n pixels; source and destination may be the same buffer, and the
// result is that of taking the pixels left to right.
void KwCompositeRow(uint32_t* pDst, const uint32_t* pSrc, size_t n);
// Compositing with each source alpha a first scaled by nLevel / 65536 and
// rounded, (a * nLevel + 32768) >> 16, for nLevel up to 65536 (a layer's
// level); the source row is left as it is.
void KwCompositeLevelRow(uint32_t* pDst, const uint32_t* pSrc, size_t n, uint32_t nLevel);
// Masked compositing with the grey mask values of the row (0 beyond the
// mask is the caller's business: pass a row of zeros).
void KwCompositeMaskRow(uint32_t* pDst, const uint32_t* pSrc, const uint8_t* pMask, size_t n);
// Each pixel's alpha from its luminance L: with d = L - low (0 when L is not
// above low), 255 when d > range, else min(255, floor(d * 255 / (range + 1))).
void KwLuminanceKey(uint32_t* pDst, size_t n, uint32_t dwLow, uint32_t dwRange);

// Each pixel's alpha scaled by its coverage byte c: floor(alpha * c / 255);
// with bClearUncovered a pixel of coverage 0 becomes 0 whole.
void KwScaleAlphaRow(uint32_t* pRow, const uint8_t* pCov, size_t n, bool bClearUncovered);
// Each pixel of coverage c > 0 becomes dwCol's colour with alpha
// floor(dwCol's alpha * c / 255), each of coverage 0 becomes 0.
void KwCoverageColourRow(uint32_t* pRow, const uint8_t* pCov, size_t n, uint32_t dwCol);
// Each pixel of coverage c > 0 moves from pRow into pCovered, which is 0
// wherever c is 0 (pRow then keeps the pixel).
void KwSplitByCoverageRow(uint32_t* pRow, uint32_t* pCovered, const uint8_t* pCov, size_t n);

// A row of n pixels of the circular gradation centred nCx pixels from the
// row's start and nDy rows away: with v = -sqrt(dx^2 + dy^2), byte k of each
// pixel is the low 8 bits of aBase[k] + trunc(aStep[k] * v), in double
// precision.
void KwRadialGradRow(uint32_t* pRow, size_t n, int32_t nCx, int32_t nDy, const double (&aStep)[4], const int32_t (&aBase)[4]);

// One row of a bilinear scaling from the source rows p0 and p1: pixel i
// blends p0[pX0[i]] and p0[pX1[i]] at the weight pF[i] of the second (0 to
// 256), likewise on p1, then the two results at the weight nFy of p1's.
// Each blend of pixels p and q at weight f of q is, channel by channel,
// (p * (256 - f) + q * f + 128) >> 8.
void KwBilinearRow(uint32_t* pOut, const uint32_t* p0, const uint32_t* p1, const uint32_t* pX0, const uint32_t* pX1,
                   const uint32_t* pF, uint32_t nFy, size_t n);

// Pixel i blended from p0[i] and p1[i] at the weight nWeight of p1's (0 to
// 256) by the rule above, for n pixels. p1 may lie one pixel after p0 (a
// filter across the row); pOut overlaps neither.
void KwLerpRow(uint32_t* pOut, const uint32_t* p0, const uint32_t* p1, size_t n, uint32_t nWeight);

// A row copied around the caches, for a frame written once and read
// elsewhere later; the rows copied become visible to other threads only
// after KwStreamFence on the copying thread.
void KwStreamRow(uint32_t* pDst, const uint32_t* pSrc, size_t n);
// A row filled with one word the same way.
void KwStreamFill(uint32_t* pDst, size_t n, uint32_t col);
void KwStreamFence();

// A row of straight pixels laid over opaque black into a row of
// premultiplied words, bit for bit as the toolkit's painter draws an image
// over black: alpha 255 and each colour (c a + ((c a) >> 8) + 128) >> 8.
// The rows do not overlap.
void KwOverBlackRow(uint32_t* pDst, const uint32_t* pSrc, size_t n);

// Grey rows merged into pDst: the larger byte, or the sum capped at 255.
void KwMaxBytes(uint8_t* pDst, const uint8_t* pSrc, size_t n);
void KwAddSatBytes(uint8_t* pDst, const uint8_t* pSrc, size_t n);

// floor(x / a) lane by lane as the compositing kernels divide, for x up to
// 255 a and a from 1 to 255.
void KwDivByAlphaRow(uint32_t* pQ, const uint32_t* pX, const uint32_t* pA, size_t n);

// The vector target the kernels now run on ("AVX2", "AVX3", ...).
const char* KwPixelKernelsTarget();

// Whole-block helpers.
void KwFill(uint32_t* pDst, size_t n, uint32_t col);
void KwClearKey(uint32_t* pDst, size_t n);
// Each pixel's colour replaced from its luminance through three tables.
void KwLuminanceColor(uint32_t* pDst, size_t n, const uint8_t (&aR)[256], const uint8_t (&aG)[256], const uint8_t (&aB)[256]);
// The alpha of each source pixel written into all four bytes.
void KwKeyToGray(uint32_t* pDst, const uint32_t* pSrc, size_t n);
// Each pixel of alpha 0 becomes 0.
void KwKey0Clear(uint32_t* pRow, size_t n);
// The sums a PNG writer compares to choose a row's filter, for a row of n
// bytes of four-byte pixels and the row above it: for None, Sub, Up,
// Average and Paeth, the sum over the filtered bytes v of min(v, 256 - v).
void KwPngFilterSums(const uint8_t* pRow, const uint8_t* pAbove, size_t n, uint64_t (&aSums)[5]);
// Each pixel laid onto black: alpha 255 unchanged, else each colour
// floor(c * a / 255) with alpha 255.
void KwSelfKeyRow(uint32_t* pRow, size_t n);
// Each pixel laid over the background colour dwBack (alpha ca, colours C):
// alpha 255 unchanged, alpha 0 the background itself, else with
// e = ca - floor(ca * a / 255) and f = a + e the alpha f and each colour
// floor((c * a + C * e) / f).
void KwSelfKeyColRow(uint32_t* pRow, size_t n, uint32_t dwBack);
