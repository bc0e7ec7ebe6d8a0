/*
 * Multiplies the key of a picture region by a mask and blends rows with their right neighbours.
 * ApplyKeyMask and BlendFieldRows clip the region, then pass it on row by row, in place, to
 * MultiplyKeyRow or BlendRowWithNext. These ask UseVectorPath which of two routines to run, and
 * results can differ slightly between the two. The choice rests on the shared atomic s_nSimdLevel,
 * filled by the first row call or by an earlier DetectSimdLevel.
 */
#include "board/core/PixelRoutines.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "raster/KWWorkerPool.h"

#if defined(__x86_64__)
#include <cpuid.h>
#include <emmintrin.h>
#include <xmmintrin.h>
#define KW_PIXELS_SSE 1
#endif

namespace {

// 0 means not yet detected, but also nothing found: then each row call detects again and stays on
// the scalar path.
std::atomic<int> s_nSimdLevel {0};

// The level, and whether this call takes the vector path.
bool UseVectorPath()
{
    if (s_nSimdLevel.load(std::memory_order_relaxed) == 0) {
        DetectSimdLevel();
        return false;
    }
    return kw_pixels::HasVectorPath() && s_nSimdLevel.load(std::memory_order_relaxed) >= 4;
}

#if KW_PIXELS_SSE
void SetFlushToZero()
{
    // Bits are only added, so the thread's rounding mode stays as it was; the _mm_cvtps_epi32
    // calls below round by it.
    _mm_setcsr(_mm_getcsr() | 0x8B40);
}

// Four pixels' channel c (0 blue ... 3 key) as floats.
__m128 Channel(__m128i p, int c)
{
    const __m128i v = _mm_and_si128(_mm_srl_epi32(p, _mm_cvtsi32_si128(8 * c)), _mm_set1_epi32(0xFF));
    return _mm_cvtepi32_ps(v);
}
#endif

} // namespace

int DetectSimdLevel()
{
    // Features are tested from the newest down, so the first hit is the highest level. It stays 0
    // when CPUID leaf 1 cannot be read.
    int nLevel = 0;
#if KW_PIXELS_SSE
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        if (c & (1u << 20)) nLevel = 6;
        else if (c & (1u << 19)) nLevel = 5;
        else if (c & 1u) nLevel = 4;
        else if (d & (1u << 26)) nLevel = 3;
        else if (d & (1u << 25)) nLevel = 2;
        else if (d & (1u << 23)) nLevel = 1;
    }
#endif
    s_nSimdLevel.store(nLevel);
    return nLevel;
}

namespace kw_pixels {

bool HasVectorPath()
{
#if KW_PIXELS_SSE
    return true;
#else
    return false;
#endif
}

void ForgetSimdLevel()
{
    s_nSimdLevel.store(0);
}

void MultiplyKeyRowScalar(BYTE* pDst, const BYTE* pColour, const BYTE* pMask, LONG nBytes)
{
    const int n = nBytes / 4;
    KwForRows(n, static_cast<size_t>(n), [&](int nBegin, int nEnd) {
        for (int i = nBegin; i < nEnd; ++i) {
            uint32_t p, m;
            std::memcpy(&p, pColour + 4 * i, 4);
            std::memcpy(&m, pMask + 4 * i, 4);
            const uint32_t nMask = m >> 24;
            // Only the mask's top byte counts, and 255 leaves the key untouched. Key 200 under
            // mask 127 gives 25400 / 255 = 99, where the vector path rounds 99.6 to 100.
            if (nMask != 255) p = (p & 0x00FFFFFF) | ((p >> 24) * nMask / 255) << 24;
            std::memcpy(pDst + 4 * i, &p, 4);
        }
    });
}

void BlendRowWithNextScalar(BYTE* pDst, const BYTE* pSrc, LONG nBytes, float fFraction)
{
    const int n = nBytes / 4;
    if (n < 2) {
        if (n == 1 && pDst != pSrc) std::memcpy(pDst, pSrc, 4);
        return;
    }
    const float t = std::clamp(fFraction, 0.0f, 1.0f);
    // Each weight is truncated by itself: a fraction of 0.5 gives 127 and 127, so two neighbours
    // of 255 blend to 254. A fraction of 0 gives 0 and 255 and leaves the row as it was.
    const uint32_t a = static_cast<uint32_t>(t * 255), b = static_cast<uint32_t>((1 - t) * 255);
    // Parts of the row may run at once, so every pixel reads the row as it
    // was before the call.
    thread_local std::vector<BYTE> s_before;
    s_before.assign(pSrc, pSrc + 4 * n);
    // The lambda must go through this pointer: s_before is thread_local, so naming it inside would
    // reach the vector of whichever thread runs the part, not the copy made here.
    const BYTE* p = s_before.data();
    KwForRows(n - 1, static_cast<size_t>(n), [&](int nBegin, int nEnd) {
        for (int i = nBegin; i < nEnd; ++i)
            for (int c = 0; c < 4; ++c)
                pDst[4 * i + c] = static_cast<BYTE>((a * p[4 * (i + 1) + c] + b * p[4 * i + c]) / 255);
    });
    std::memcpy(pDst + 4 * (n - 1), p + 4 * (n - 1), 4);
}

#if KW_PIXELS_SSE
void MultiplyKeyRowVector(BYTE* pDst, const BYTE* pColour, const BYTE* pMask, LONG nBytes)
{
    SetFlushToZero();
    const int n = nBytes / 4;
    const __m128 k255 = _mm_set1_ps(255.0f);
    const __m128i kColour = _mm_set1_epi32(0x00FFFFFF);
    auto step = [&](const BYTE* pc, const BYTE* pm, BYTE* pd) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pc));
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pm));
        const __m128 fKey = _mm_mul_ps(_mm_div_ps(Channel(m, 3), k255), Channel(p, 3));
        const __m128i key = _mm_slli_epi32(_mm_cvtps_epi32(fKey), 24);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pd), _mm_or_si128(_mm_and_si128(p, kColour), key));
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) step(pColour + 4 * i, pMask + 4 * i, pDst + 4 * i);
    // The last one to three pixels go through padded 16-byte blocks, so nothing is read or written
    // past the row's end: 7 pixels make one step of four and a rest of three.
    if (i < n) {
        alignas(16) BYTE c[16] = {}, m[16] = {}, d[16];
        std::memcpy(c, pColour + 4 * i, 4 * (n - i));
        std::memcpy(m, pMask + 4 * i, 4 * (n - i));
        step(c, m, d);
        std::memcpy(pDst + 4 * i, d, 4 * (n - i));
    }
}

void BlendRowWithNextVector(BYTE* pDst, const BYTE* pSrc, LONG nBytes, float fFraction)
{
    SetFlushToZero();
    const int n = nBytes / 4;
    if (n < 2) {
        if (n == 1 && pDst != pSrc) std::memcpy(pDst, pSrc, 4);
        return;
    }
    const float t = std::clamp(fFraction, 0.0f, 1.0f);
    const __m128 vt = _mm_set1_ps(t), vs = _mm_set1_ps(1.0f - t);
    const __m128i kZero = _mm_setzero_si128();
    const BYTE last[4] = {pSrc[4 * (n - 1)], pSrc[4 * (n - 1) + 1], pSrc[4 * (n - 1) + 2], pSrc[4 * (n - 1) + 3]};
    // Pixels i..i+3 from themselves and i+1..i+4; left to right, so an
    // in-place row is read before it is written.
    auto step = [&](const BYTE* pOwn, const BYTE* pRight, BYTE* pOut) {
        const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pOwn));
        const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRight));
        __m128i out[4];
        // The weights stay fractions and the sum is rounded once: 10 and 11 at 0.5 make 10.5 and
        // give 10, while 11 and 12 make 11.5 and give 12.
        for (int c = 0; c < 4; ++c)
            out[c] = _mm_cvtps_epi32(_mm_add_ps(_mm_mul_ps(vs, Channel(own, c)), _mm_mul_ps(vt, Channel(right, c))));
        // Channels back into bytes: each value is 0 to 255.
        const __m128i r = _mm_or_si128(_mm_or_si128(out[0], _mm_slli_epi32(out[1], 8)),
                                       _mm_or_si128(_mm_slli_epi32(out[2], 16), _mm_slli_epi32(out[3], 24)));
        (void)kZero;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut), r);
    };
    int i = 0;
    // A step also reads pixel i + 4, so five pixels must remain, not four. With n = 8 one step
    // does pixels 0 to 3, the rest does 4 to 6, and pixel 7 is kept.
    for (; i + 5 <= n; i += 4) step(pSrc + 4 * i, pSrc + 4 * (i + 1), pDst + 4 * i);
    if (i < n - 1) {
        const int r = n - 1 - i;   // pixels left with a right neighbour
        alignas(16) BYTE own[16] = {}, right[16] = {}, out[16];
        std::memcpy(own, pSrc + 4 * i, 4 * r);
        std::memcpy(right, pSrc + 4 * (i + 1), 4 * r);
        step(own, right, out);
        std::memcpy(pDst + 4 * i, out, 4 * r);
    }
    std::memcpy(pDst + 4 * (n - 1), last, 4);
}
#else
// Keeps the name callable in builds without SSE; UseVectorPath is false there, so only direct
// callers arrive here.
void MultiplyKeyRowVector(BYTE* pDst, const BYTE* pColour, const BYTE* pMask, LONG nBytes)
{
    MultiplyKeyRowScalar(pDst, pColour, pMask, nBytes);
}

void BlendRowWithNextVector(BYTE* pDst, const BYTE* pSrc, LONG nBytes, float fFraction)
{
    BlendRowWithNextScalar(pDst, pSrc, nBytes, fFraction);
}
#endif

} // namespace kw_pixels

void MultiplyKeyRow(BYTE* pDst, const BYTE* pColour, const BYTE* pMask, LONG nBytes)
{
    if (UseVectorPath()) kw_pixels::MultiplyKeyRowVector(pDst, pColour, pMask, nBytes);
    else kw_pixels::MultiplyKeyRowScalar(pDst, pColour, pMask, nBytes);
}

void BlendRowWithNext(BYTE* pDst, const BYTE* pSrc, LONG nBytes, float fFraction)
{
    if (UseVectorPath()) kw_pixels::BlendRowWithNextVector(pDst, pSrc, nBytes, fFraction);
    else kw_pixels::BlendRowWithNextScalar(pDst, pSrc, nBytes, fFraction);
}

bool ApplyKeyMask(BYTE* pDst, LONG nDstWidth, LONG nDstHeight, const BYTE* pMask, LONG nMaskWidth, LONG nMaskHeight,
                  LONG x, LONG y, LONG, LONG, LONG nWidth, LONG nHeight)
{
    if (!pDst || !pMask) return false;
    int64_t w = std::min(nWidth, nMaskWidth), h = std::min(nHeight, nMaskHeight);
    int64_t mx = 0, my = 0;
    // What lies left of the buffer is cut from the width and skipped in the mask: x = -3 with 8
    // columns leaves 5, starting at mask column 3. Both must be worked out before x becomes 0.
    if (x < 0) { w += x; mx = -static_cast<int64_t>(x); x = 0; }
    if (y < 0) { h += y; my = -static_cast<int64_t>(y); y = 0; }
    w = std::min<int64_t>(w, static_cast<int64_t>(nDstWidth) - x);
    h = std::min<int64_t>(h, static_cast<int64_t>(nDstHeight) - y);
    if (w <= 0 || h <= 0) return false;
    for (int64_t r = 0; r < h; ++r) {
        BYTE* pRow = pDst + ((y + r) * static_cast<int64_t>(nDstWidth) + x) * 4;
        const BYTE* pMaskRow = pMask + ((my + r) * static_cast<int64_t>(nMaskWidth) + mx) * 4;
        MultiplyKeyRow(pRow, pRow, pMaskRow, static_cast<LONG>(4 * w));
    }
    return true;
}

bool BlendFieldRows(int nSelector, BYTE* pPixels, LONG nBufferWidth, LONG nBufferHeight, LONG x, LONG y, LONG nWidth,
                    LONG nHeight, float fFraction)
{
    if (!pPixels) return false;
    x = std::max<LONG>(x, 0);
    y = std::max<LONG>(y, 0);
    const int64_t w = std::min<int64_t>(nWidth, static_cast<int64_t>(nBufferWidth) - x);
    const int64_t h = std::min<int64_t>(nHeight, static_cast<int64_t>(nBufferHeight) - y);
    if (w <= 0 || h <= 0) return false;
    int64_t nFirst = y, nStep = 1;
    if (nSelector == 0 || nSelector == 1) {
        nStep = 2;
        // Parity is that of the buffer row, not of the row within the region. Four rows from row 3
        // give 4 and 6 for selector 0, and 3 and 5 for selector 1. A single row of the other
        // parity is left alone, and the call still returns true.
        if ((y & 1) != nSelector) nFirst = y + 1;
    }
    for (int64_t r = nFirst; r < y + h; r += nStep) {
        BYTE* pRow = pPixels + (r * static_cast<int64_t>(nBufferWidth) + x) * 4;
        // The region's last column keeps its value, even where the buffer goes on to the right of
        // it.
        BlendRowWithNext(pRow, pRow, static_cast<LONG>(4 * w), fFraction);
    }
    return true;
}
