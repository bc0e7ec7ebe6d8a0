#include "raster/KWBitKernels.h"

// Built for every target in the list below, as the pixel kernels are; the
// arithmetic is exact counting and bit moves, so every target gives the
// same bits.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "raster/KWBitKernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace kw_bits {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Set bits of a 16-bit value.
HWY_INLINE int Bits16(unsigned v)
{
    v = v - ((v >> 1) & 0x5555u);
    v = (v & 0x3333u) + ((v >> 2) & 0x3333u);
    v = (v + (v >> 4)) & 0x0F0Fu;
    return int((v + (v >> 8)) & 0x1Fu);
}

HWY_INLINE uint8_t ReverseByte(uint8_t v)
{
    v = uint8_t((v >> 1 & 0x55) | (v & 0x55) << 1);
    v = uint8_t((v >> 2 & 0x33) | (v & 0x33) << 2);
    return uint8_t(v >> 4 | v << 4);
}

void CountTail(const uint8_t* pIn, size_t nInLine, uint8_t* pOut, size_t c, size_t n)
{
    for (; c < n; ++c) {
        int nSet = 0;
        for (size_t k = 0; k < 16; ++k) {
            const uint8_t* b = pIn + k * nInLine + 2 * c;
            nSet += Bits16(unsigned(b[0]) << 8 | b[1]);
        }
        pOut[c] = uint8_t(nSet > 255 ? 255 : nSet);
    }
}

#if HWY_TARGET == HWY_SCALAR
// One lane holds no pixel's two bytes: the portable fallback counts them
// one by one.
void Count16x16Row(const uint8_t* pIn, size_t nInLine, uint8_t* pOut, size_t n) { CountTail(pIn, nInLine, pOut, 0, n); }

void ReverseBitsRow(uint8_t* pDst, const uint8_t* pSrc, size_t n)
{
    for (size_t i = 0; i < n; ++i) pDst[i] = ReverseByte(pSrc[i]);
}

void StoreReversedRow(uint8_t* pDst, const uint8_t* pSrc, size_t n, bool bClear)
{
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = ReverseByte(pSrc[i]);
        pDst[i] = bClear ? uint8_t(pDst[i] & ~b) : uint8_t(pDst[i] | b);
    }
}
#else
// Pixels [c, c + Lanes(d) / 2) of the row: 16 rows of byte counts stay
// below 256 a byte, and the two bytes of a pixel are then summed in its
// 16-bit lane (at most 256, which the demotion saturates to 255).
template <class D8>
HWY_INLINE void CountBlock(D8 d8, const uint8_t* pIn, size_t nInLine, uint8_t* pOut, size_t c)
{
    const hn::Repartition<uint16_t, D8> d16;
    const hn::Repartition<int16_t, D8> di16;
    const hn::Rebind<uint8_t, decltype(di16)> dOut;
    auto acc = hn::Zero(d8);
    for (size_t k = 0; k < 16; ++k) acc = hn::Add(acc, hn::PopulationCount(hn::LoadU(d8, pIn + k * nInLine + 2 * c)));
    const auto w = hn::BitCast(d16, acc);
    const auto sum = hn::Add(hn::And(w, hn::Set(d16, 0xFF)), hn::ShiftRight<8>(w));
    hn::StoreU(hn::DemoteTo(dOut, hn::BitCast(di16, sum)), dOut, pOut + c);
}

void Count16x16Row(const uint8_t* pIn, size_t nInLine, uint8_t* pOut, size_t n)
{
    const hn::ScalableTag<uint8_t> d8;
    const size_t nBlock = hn::Lanes(d8) / 2;
    size_t c = 0;
    for (; c + nBlock <= n; c += nBlock) CountBlock(d8, pIn, nInLine, pOut, c);
    // Narrow figures and the ends of rows still go eight pixels at a time.
    const hn::CappedTag<uint8_t, 16> d8Small;
    const size_t nSmall = hn::Lanes(d8Small) / 2;
    if (nSmall < nBlock && nSmall >= 2)
        for (; c + nSmall <= n; c += nSmall) CountBlock(d8Small, pIn, nInLine, pOut, c);
    CountTail(pIn, nInLine, pOut, c, n);
}

template <class D8>
HWY_INLINE hn::Vec<D8> Reversed(D8 d8, hn::Vec<D8> v)
{
    // The reversal of each nibble, looked up, and the nibbles swapped.
    alignas(16) static constexpr uint8_t s_aNibble[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    const auto table = hn::LoadDup128(d8, s_aNibble);
    const auto low = hn::And(v, hn::Set(d8, 0x0F));
    const auto high = hn::And(hn::ShiftRight<4>(v), hn::Set(d8, 0x0F));
    return hn::Or(hn::ShiftLeft<4>(hn::TableLookupBytes(table, low)), hn::TableLookupBytes(table, high));
}

void ReverseBitsRow(uint8_t* pDst, const uint8_t* pSrc, size_t n)
{
    const hn::ScalableTag<uint8_t> d8;
    const size_t N = hn::Lanes(d8);
    size_t i = 0;
    for (; i + N <= n; i += N) hn::StoreU(Reversed(d8, hn::LoadU(d8, pSrc + i)), d8, pDst + i);
    // Figures' rows are often short: their ends go 16 bytes at a time.
    const hn::CappedTag<uint8_t, 16> dSmall;
    const size_t nSmall = hn::Lanes(dSmall);
    if (nSmall < N)
        for (; i + nSmall <= n; i += nSmall) hn::StoreU(Reversed(dSmall, hn::LoadU(dSmall, pSrc + i)), dSmall, pDst + i);
    for (; i < n; ++i) pDst[i] = ReverseByte(pSrc[i]);
}

template <class D8>
HWY_INLINE void StoreBlock(D8 d8, uint8_t* pDst, const uint8_t* pSrc, bool bClear)
{
    const auto v = Reversed(d8, hn::LoadU(d8, pSrc));
    const auto d = hn::LoadU(d8, pDst);
    hn::StoreU(bClear ? hn::AndNot(v, d) : hn::Or(d, v), d8, pDst);
}

void StoreReversedRow(uint8_t* pDst, const uint8_t* pSrc, size_t n, bool bClear)
{
    const hn::ScalableTag<uint8_t> d8;
    const size_t N = hn::Lanes(d8);
    size_t i = 0;
    for (; i + N <= n; i += N) StoreBlock(d8, pDst + i, pSrc + i, bClear);
    const hn::CappedTag<uint8_t, 16> dSmall;
    const size_t nSmall = hn::Lanes(dSmall);
    if (nSmall < N)
        for (; i + nSmall <= n; i += nSmall) StoreBlock(dSmall, pDst + i, pSrc + i, bClear);
    for (; i < n; ++i) {
        const uint8_t b = ReverseByte(pSrc[i]);
        pDst[i] = bClear ? uint8_t(pDst[i] & ~b) : uint8_t(pDst[i] | b);
    }
}
#endif

}  // namespace HWY_NAMESPACE
}  // namespace kw_bits
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kw_bits {
HWY_EXPORT(Count16x16Row);
HWY_EXPORT(ReverseBitsRow);
HWY_EXPORT(StoreReversedRow);
}  // namespace kw_bits

void KwCount16x16Row(const uint8_t* pIn, size_t nInLine, uint8_t* pOut, size_t n)
{
    HWY_DYNAMIC_DISPATCH(kw_bits::Count16x16Row)(pIn, nInLine, pOut, n);
}

void KwReverseBitsRow(uint8_t* pDst, const uint8_t* pSrc, size_t n)
{
    HWY_DYNAMIC_DISPATCH(kw_bits::ReverseBitsRow)(pDst, pSrc, n);
}

void KwStoreReversedRow(uint8_t* pDst, const uint8_t* pSrc, size_t n, bool bClear)
{
    HWY_DYNAMIC_DISPATCH(kw_bits::StoreReversedRow)(pDst, pSrc, n, bClear);
}
#endif  // HWY_ONCE
