#include "raster/KWPixelKernels.h"

#include <algorithm>

// The loops below are written without per-pixel branches (the special cases
// become selects) so that the compiler can vectorise them. The compositing
// rows are also built for AVX2 and picked at load time where the processor
// has it (eight lanes and a native 32-bit multiply make them several times
// faster); the results are the same bit for bit, the arithmetic being exact.

namespace {

inline uint32_t Composite(uint32_t s, uint32_t d)
{
    const uint32_t sa = s >> 24, da = d >> 24;
    const uint32_t w = da - KwDiv255(da * sa);
    const uint32_t a = sa + w;
    // a is 0 only when sa is 0, a case the select below discards.
    const uint32_t div = a | (a == 0);
    const uint32_t b = KwDivByAlpha((s & 0xFF) * sa + (d & 0xFF) * w, div);
    const uint32_t g = KwDivByAlpha(((s >> 8) & 0xFF) * sa + ((d >> 8) & 0xFF) * w, div);
    const uint32_t r = KwDivByAlpha(((s >> 16) & 0xFF) * sa + ((d >> 16) & 0xFF) * w, div);
    const uint32_t mixed = b | (g << 8) | (r << 16) | (a << 24);
    const uint32_t transparent = ((da == 0) & (s != 0)) ? s : d;
    return sa == 0 ? transparent : mixed;
}

inline uint32_t CompositeMask(uint32_t s, uint32_t d, uint32_t m)
{
    const uint32_t sa = s >> 24, da = d >> 24;
    const uint32_t dw = KwDiv255(da * (255 - m));
    const uint32_t e = std::min(sa + dw, 255u);
    const uint32_t sw = e - dw;
    const uint32_t div = e | (e == 0);
    const uint32_t b = std::min(KwDivByAlpha((d & 0xFF) * dw + (s & 0xFF) * sw, div), 255u);
    const uint32_t g = std::min(KwDivByAlpha(((d >> 8) & 0xFF) * dw + ((s >> 8) & 0xFF) * sw, div), 255u);
    const uint32_t r = std::min(KwDivByAlpha(((d >> 16) & 0xFF) * dw + ((s >> 16) & 0xFF) * sw, div), 255u);
    const uint32_t mixed = b | (g << 8) | (r << 16) | (e << 24);
    const uint32_t empty = m != 0 ? s : (d & 0x00FFFFFF);
    return e == 0 ? empty : mixed;
}

}  // namespace

uint32_t KwCompositePixel(uint32_t s, uint32_t d) { return Composite(s, d); }

__attribute__((target_clones("avx2", "default")))
void KwCompositeRow(uint32_t* pDst, const uint32_t* pSrc, size_t n)
{
    for (size_t i = 0; i < n; ++i) pDst[i] = Composite(pSrc[i], pDst[i]);
}

__attribute__((target_clones("avx2", "default")))
void KwCompositeMaskRow(uint32_t* pDst, const uint32_t* pSrc, const uint8_t* pMask, size_t n)
{
    for (size_t i = 0; i < n; ++i) pDst[i] = CompositeMask(pSrc[i], pDst[i], pMask[i]);
}

void KwFill(uint32_t* pDst, size_t n, uint32_t col) { std::fill_n(pDst, n, col); }

void KwClearKey(uint32_t* pDst, size_t n)
{
    for (size_t i = 0; i < n; ++i) pDst[i] &= 0x00FFFFFF;
}

void KwLuminanceKey(uint32_t* pDst, size_t n, const uint8_t (&aAlpha)[256])
{
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = pDst[i];
        pDst[i] = (p & 0x00FFFFFF) | (static_cast<uint32_t>(aAlpha[KwLuminance(p)]) << 24);
    }
}

void KwLuminanceColor(uint32_t* pDst, size_t n, const uint8_t (&aR)[256], const uint8_t (&aG)[256], const uint8_t (&aB)[256])
{
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = pDst[i];
        const uint32_t l = KwLuminance(p);
        pDst[i] = (p & 0xFF000000) | (static_cast<uint32_t>(aR[l]) << 16) | (static_cast<uint32_t>(aG[l]) << 8) | aB[l];
    }
}

void KwKeyToGray(uint32_t* pDst, const uint32_t* pSrc, size_t n)
{
    for (size_t i = 0; i < n; ++i) pDst[i] = (pSrc[i] >> 24) * 0x01010101u;
}
