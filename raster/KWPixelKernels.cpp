#include "raster/KWPixelKernels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Each kernel is written once against Highway's portable vectors and built
// for every target in the list below; the best one the processor has is
// chosen at the first call. The arithmetic is the exact integer rule (the
// divisions by an alpha are exact in their range, see DivByAlpha), so every
// target gives the same bits.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "raster/KWPixelKernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include <hwy/cache_control.h>

HWY_BEFORE_NAMESPACE();
namespace kw_kernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DU = hn::ScalableTag<uint32_t>;
using VU = hn::Vec<DU>;

HWY_INLINE VU Div255(DU du, VU x)
{
    return hn::ShiftRight<8>(hn::Add(hn::Add(x, hn::Set(du, 1)), hn::ShiftRight<8>(x)));
}

// The reciprocal of a alpha (1 to 255), correctly rounded.
HWY_INLINE hn::Vec<hn::RebindToFloat<DU>> AlphaReciprocal(DU /*du*/, VU a)
{
    const hn::RebindToFloat<DU> df;
    return hn::Div(hn::Set(df, 1.0f), hn::ConvertTo(df, hn::BitCast(hn::RebindToSigned<DU>(), a)));
}

// floor(x / a) for x <= 255 a without a division or a conversion back from
// float (whose range checks cost more than the rest): t = x r + 2^-10 - 1/2
// in one multiply-add, then t + 1.5 * 2^23, which the addition itself
// rounds to the nearest integer (whole numbers are the only floats between
// 2^23 and 2^24), leaving that integer in the low bits. With r within 2^-24
// of 1 / a relatively, x r lies within 2^-16 of x / a <= 255, and each
// rounding before the last moves it less than 2^-16 again; x / a lies
// between q and q + 1 - 1 / a, so t stays more than 2^-11 inside
// (q - 1/2, q + 1/2) and rounds to q. A test checks every x and a on every
// target.
constexpr uint32_t kQuotientBias = 0x4B400000u;   // the bits of 1.5 * 2^23

// The quotient in the low 8 bits over kQuotientBias.
HWY_INLINE VU BiasedDivByAlpha(DU du, VU x, hn::Vec<hn::RebindToFloat<DU>> r)
{
    const hn::RebindToSigned<DU> di;
    const hn::RebindToFloat<DU> df;
    const auto t = hn::MulAdd(hn::ConvertTo(df, hn::BitCast(di, x)), r, hn::Set(df, 1.0f / 1024 - 0.5f));
    return hn::BitCast(du, hn::Add(t, hn::Set(df, 12582912.0f)));
}

HWY_INLINE VU DivByAlpha(DU du, VU x, hn::Vec<hn::RebindToFloat<DU>> r)
{
    return hn::Sub(BiasedDivByAlpha(du, x, r), hn::Set(du, kQuotientBias));
}

HWY_INLINE VU Channel(DU du, VU p, int nShift)
{
    const VU kFF = hn::Set(du, 0xFF);
    switch (nShift) {
    case 0: return hn::And(p, kFF);
    case 8: return hn::And(hn::ShiftRight<8>(p), kFF);
    default: return hn::And(hn::ShiftRight<16>(p), kFF);
    }
}

// The compositing weights are bytes, so every product of a weight and a
// channel fits 16 bits: the kernels multiply two channels of a pixel at
// once in the two 16-bit halves of its lane.
HWY_INLINE VU MulHalves(DU du, VU a, VU b)
{
#if HWY_TARGET == HWY_SCALAR
    const uint32_t x = hn::GetLane(a), y = hn::GetLane(b);
    return hn::Set(du, (((x & 0xFFFF) * (y & 0xFFFF)) & 0xFFFF) | (x >> 16) * (y >> 16) << 16);
#else
    const hn::Repartition<uint16_t, DU> d16;
    return hn::BitCast(du, hn::Mul(hn::BitCast(d16, a), hn::BitCast(d16, b)));
#endif
}

// floor(x / 255) in each 16-bit half for x up to 255 * 255, as
// (x * 0x8081) >> 23: 0x8081 * 255 exceeds 2^23 by 127, and 127 x < 2^23.
HWY_INLINE VU Div255Halves(DU du, VU x)
{
#if HWY_TARGET == HWY_SCALAR
    const uint32_t v = hn::GetLane(x);
    return hn::Set(du, KwDiv255(v & 0xFFFF) | KwDiv255(v >> 16) << 16);
#else
    const hn::Repartition<uint16_t, DU> d16;
    return hn::BitCast(du, hn::ShiftRight<7>(hn::MulHigh(hn::BitCast(d16, x), hn::Set(d16, 0x8081))));
#endif
}

// Byte shuffles inside each pixel: a pattern names for bytes 0 to 3 of the
// result the byte of the pixel to take, 0x80 for zero. The patterns become
// table indices once per row.
struct CPixelShuffles {
    VU alphaPair;   // the alpha in both 16-bit halves
    VU green;       // the green alone
    VU lowPair;     // the low byte in both halves
    explicit CPixelShuffles(DU du)
    {
        // Each pixel's bytes lie 4 i further into its 16-byte block.
        const VU offset = hn::Mul(hn::And(hn::Iota(du, 0), hn::Set(du, 3)), hn::Set(du, 0x04040404));
        alphaPair = hn::Add(hn::Set(du, 0x80038003u), offset);
        green = hn::Add(hn::Set(du, 0x80808001u), offset);
        lowPair = hn::Add(hn::Set(du, 0x80008000u), offset);
    }
};

HWY_INLINE VU Shuffle(VU v, VU idx) { return hn::TableLookupBytesOr0(v, idx); }

// Blue, green and red of the weighted sums, divided by the result alpha a;
// rb holds blue's sum in its low and red's in its high half. The biases
// cancel in the exclusive or: green's and red's shift out but for green's
// top byte, which blue's cleared byte 2 carries too.
HWY_INLINE VU MixedPixel(DU du, VU rb, VU g, VU a)
{
    const auto r = AlphaReciprocal(du, hn::Max(a, hn::Set(du, 1)));
    const VU b = hn::Xor(BiasedDivByAlpha(du, hn::And(rb, hn::Set(du, 0xFFFF)), r),
                         hn::Set(du, kQuotientBias ^ (kQuotientBias << 8)));
    const VU bgr = hn::Xor3(b, hn::ShiftLeft<8>(BiasedDivByAlpha(du, g, r)),
                            hn::ShiftLeft<16>(BiasedDivByAlpha(du, hn::ShiftRight<16>(rb), r)));
    return hn::Or(bgr, hn::ShiftLeft<24>(a));
}

// Blue and red (rb) and green (g) of weighted sums whose result alpha is
// 255, where the division is the exact multiply of Div255Halves.
HWY_INLINE VU OpaquePixel(DU du, VU rb, VU g)
{
    return hn::Or3(Div255Halves(du, rb), hn::ShiftLeft<8>(Div255Halves(du, g)), hn::Set(du, 0xFF000000u));
}

// Opaque sources need no case of their own (the weight of the destination
// is then 0 and the sums divide back to the source), nor do empty sources
// over a destination with alpha (the sums divide back to the destination).
// Only a result alpha of 0 is apart: an all-zero source leaves the
// destination, any other is carried over whole.
HWY_INLINE VU Composite(DU du, const CPixelShuffles& k, VU s, VU d)
{
    const VU zero = hn::Zero(du), kRB = hn::Set(du, 0x00FF00FF), kOpaque = hn::Set(du, 0xFF000000u);
    const VU sa2 = Shuffle(s, k.alphaPair);
    const VU srb = MulHalves(du, hn::And(s, kRB), sa2), sg = MulHalves(du, Shuffle(s, k.green), sa2);
    const VU drb = hn::And(d, kRB), dg = Shuffle(d, k.green);
    // Over an opaque destination (a mixer's black, a caption's background)
    // the destination's weight is 255 - sa and the result alpha 255.
    if (hn::AllTrue(du, hn::Eq(hn::And(d, kOpaque), kOpaque))) {
        const VU w2 = hn::Xor(sa2, kRB);
        return OpaquePixel(du, hn::Add(srb, MulHalves(du, drb, w2)), hn::Add(sg, MulHalves(du, dg, w2)));
    }
    const VU da2 = Shuffle(d, k.alphaPair);
    const VU w2 = hn::Sub(da2, Div255Halves(du, MulHalves(du, da2, sa2)));
    const VU rb = hn::Add(srb, MulHalves(du, drb, w2));
    const VU g = hn::Add(sg, MulHalves(du, dg, w2));
    const VU a = hn::ShiftRight<16>(hn::Add(sa2, w2));
    // Under an opaque source the result alpha is 255 too.
    if (hn::AllTrue(du, hn::Eq(a, hn::Set(du, 255)))) return OpaquePixel(du, rb, g);
    const VU mixed = MixedPixel(du, rb, g, a);
    return hn::IfThenElse(hn::Eq(a, zero), hn::IfThenElse(hn::Eq(s, zero), d, s), mixed);
}

// The sums never exceed 255 times the result alpha (the two weights add up
// to it), so no quotient needs capping at 255.
HWY_INLINE VU CompositeMask(DU du, const CPixelShuffles& k, VU s, VU d, VU m)
{
    const VU zero = hn::Zero(du), k255 = hn::Set(du, 255), kRB = hn::Set(du, 0x00FF00FF);
    const VU sa = hn::ShiftRight<24>(s), da = hn::ShiftRight<24>(d);
    const VU dw = Div255Halves(du, MulHalves(du, da, hn::Sub(k255, m)));
    const VU e = hn::Min(hn::Add(sa, dw), k255);
    const VU dw2 = Shuffle(dw, k.lowPair), sw2 = Shuffle(hn::Sub(e, dw), k.lowPair);
    const VU rb = hn::Add(MulHalves(du, hn::And(d, kRB), dw2), MulHalves(du, hn::And(s, kRB), sw2));
    const VU g = hn::Add(MulHalves(du, Shuffle(d, k.green), dw2), MulHalves(du, Shuffle(s, k.green), sw2));
    // A result alpha of 0 under a mask of 0 means a destination alpha of 0,
    // which the rule's clearing of that alpha leaves as it is.
    const VU empty = hn::IfThenElse(hn::Eq(m, zero), d, s);
    return hn::IfThenElse(hn::Eq(e, zero), empty, MixedPixel(du, rb, g, e));
}

// Whole vectors straight from memory (fnWhole), the rest of the row
// through a vector-sized buffer (fnPart). When the destination starts less
// than a vector after the source (an overlapping copy to the right), a
// pixel must see the results already written to its left, so the row goes
// in blocks no longer than that distance. The kernels that use it are
// flattened: left to itself the compiler calls the per-vector body out of
// line, which costs more than the body on a row already in the cache.
template <class FWhole, class FPart>
HWY_INLINE void ForBlocks(uint32_t* pDst, const void* pSrc, size_t n, FWhole fnWhole, FPart fnPart)
{
    const DU du;
    const size_t N = hn::Lanes(du);
    const uintptr_t nGap = reinterpret_cast<uintptr_t>(pDst) - reinterpret_cast<uintptr_t>(pSrc);
    const size_t nBlock = (nGap > 0 && nGap < N * 4) ? std::max<size_t>(nGap / 4, 1) : N;
    size_t i = 0;
    if (nBlock == N)
        for (; i + N <= n; i += N) fnWhole(i);
    for (; i < n; i += nBlock) fnPart(i, std::min(nBlock, n - i));
}

// The source alpha scaled by nLevel / 65536 and rounded, nLevel up to
// 65536: (a * nLevel + 32768) >> 16, which is below 2^8, so the sum shifted
// left by 8 holds the new alpha in its top byte.
HWY_INLINE VU ScaleKey(DU du, VU s, VU level)
{
    const VU t = hn::Add(hn::Mul(hn::ShiftRight<24>(s), level), hn::Set(du, 32768));
    return hn::OrAnd(hn::And(s, hn::Set(du, 0x00FFFFFF)), hn::ShiftLeft<8>(t), hn::Set(du, 0xFF000000u));
}

// Rows of frames far larger than the caches are read once, several at a
// time (a mixer's layers), and the processor's own prefetching then keeps
// too few lines in flight: each vector asks for the source 8 KB further on.
// (Four UHD layers mixed about 1.6 times as fast with it; 4 to 32 KB did
// about equally well. The hint never faults past the end of a buffer.)
constexpr size_t kPrefetchAhead = 2048;

template <bool bScaled>
HWY_INLINE void CompositeRows(uint32_t* pDst, const uint32_t* pSrc, size_t n, uint32_t nLevel)
{
    const DU du;
    const CPixelShuffles k(du);
    HWY_ALIGN uint32_t aS[HWY_MAX_BYTES / 4] = {}, aD[HWY_MAX_BYTES / 4] = {};
    const VU zero = hn::Zero(du), kOpaque = hn::Set(du, 0xFF000000u), level = hn::Set(du, nLevel);
    auto source = [&](VU s) { return bScaled ? ScaleKey(du, s, level) : s; };
    ForBlocks(
        pDst, pSrc, n,
        [&](size_t i) {
            // Captions are mostly empty or opaque: an empty pixel leaves the
            // destination as it is, an opaque one replaces it, and a vector
            // of nothing else needs no arithmetic (and an empty one no
            // write).
            hwy::Prefetch(pSrc + i + kPrefetchAhead);
            const VU s = source(hn::LoadU(du, pSrc + i));
            const auto empty = hn::Eq(s, zero);
            const auto opaque = hn::Eq(hn::And(s, kOpaque), kOpaque);
            if (hn::AllTrue(du, hn::Or(empty, opaque))) {
                if (hn::AllFalse(du, empty)) {
                    hn::StoreU(s, du, pDst + i);
                } else if (!hn::AllTrue(du, empty)) {
                    hn::StoreU(hn::IfThenElse(empty, hn::LoadU(du, pDst + i), s), du, pDst + i);
                }
                return;
            }
            // Over nothing (a cleared scratch, where objects are drawn one
            // by one) the rule gives the source back whole.
            const VU d = hn::LoadU(du, pDst + i);
            hn::StoreU(hn::AllTrue(du, hn::Eq(d, zero)) ? s : Composite(du, k, s, d), du, pDst + i);
        },
        [&](size_t i, size_t nCount) {
            std::memcpy(aS, pSrc + i, nCount * 4);
            std::memcpy(aD, pDst + i, nCount * 4);
            hn::Store(Composite(du, k, source(hn::Load(du, aS)), hn::Load(du, aD)), du, aD);
            std::memcpy(pDst + i, aD, nCount * 4);
        });
}

HWY_FLATTEN void CompositeRow(uint32_t* pDst, const uint32_t* pSrc, size_t n) { CompositeRows<false>(pDst, pSrc, n, 65536); }

HWY_FLATTEN void CompositeLevelRow(uint32_t* pDst, const uint32_t* pSrc, size_t n, uint32_t nLevel)
{
    CompositeRows<true>(pDst, pSrc, n, nLevel);
}

// Whole vectors of a run; answers how many pixels it took. Runs of opaque
// pixels are left unwritten.
size_t Key0ClearRun(uint32_t* pRow, size_t n)
{
    const DU du;
    const size_t N = hn::Lanes(du);
    const VU zero = hn::Zero(du);
    size_t i = 0;
    for (; i + N <= n; i += N) {
        const VU p = hn::LoadU(du, pRow + i);
        const auto clear = hn::Eq(hn::ShiftRight<24>(p), zero);
        if (hn::AllFalse(du, clear)) continue;
        hn::StoreU(hn::IfThenZeroElse(clear, p), du, pRow + i);
    }
    return i;
}

size_t SelfKeyColRun(uint32_t* pRow, size_t n, uint32_t dwBack)
{
    const DU du;
    const size_t N = hn::Lanes(du);
    const VU zero = hn::Zero(du), k255 = hn::Set(du, 255), back = hn::Set(du, dwBack);
    const VU ca = hn::Set(du, dwBack >> 24);
    const VU cb = hn::Set(du, dwBack & 0xFF), cg = hn::Set(du, (dwBack >> 8) & 0xFF), cr = hn::Set(du, (dwBack >> 16) & 0xFF);
    size_t i = 0;
    for (; i + N <= n; i += N) {
        const VU p = hn::LoadU(du, pRow + i);
        const VU a = hn::ShiftRight<24>(p);
        const auto opaque = hn::Eq(a, k255), empty = hn::Eq(a, zero);
        if (hn::AllTrue(du, opaque)) continue;
        if (hn::AllTrue(du, empty)) {
            hn::StoreU(back, du, pRow + i);
            continue;
        }
        const VU e = hn::Sub(ca, Div255(du, hn::Mul(ca, a)));
        const VU f = hn::Max(hn::Add(a, e), hn::Set(du, 1));
        // Each sum is at most 255 f, inside the reciprocal's exact range.
        const auto ff = AlphaReciprocal(du, f);
        VU mixed = hn::ShiftLeft<24>(f);
        mixed = hn::Or(mixed, DivByAlpha(du, hn::Add(hn::Mul(Channel(du, p, 0), a), hn::Mul(cb, e)), ff));
        mixed = hn::Or(mixed, hn::ShiftLeft<8>(DivByAlpha(du, hn::Add(hn::Mul(Channel(du, p, 8), a), hn::Mul(cg, e)), ff)));
        mixed = hn::Or(mixed, hn::ShiftLeft<16>(DivByAlpha(du, hn::Add(hn::Mul(Channel(du, p, 16), a), hn::Mul(cr, e)), ff)));
        hn::StoreU(hn::IfThenElse(opaque, p, hn::IfThenElse(empty, back, mixed)), du, pRow + i);
    }
    return i;
}

HWY_FLATTEN void CompositeMaskRow(uint32_t* pDst, const uint32_t* pSrc, const uint8_t* pMask, size_t n)
{
    const DU du;
    const CPixelShuffles k(du);
    const hn::Rebind<uint8_t, DU> d8;
    HWY_ALIGN uint32_t aS[HWY_MAX_BYTES / 4] = {}, aD[HWY_MAX_BYTES / 4] = {};
    HWY_ALIGN uint8_t aM[HWY_MAX_BYTES / 4] = {};
    const VU zero = hn::Zero(du), k255 = hn::Set(du, 255);
    ForBlocks(
        pDst, pSrc, n,
        [&](size_t i) {
            // Full mask gives the source; an empty source under an empty
            // mask leaves the destination as it is (and unwritten).
            const VU s = hn::LoadU(du, pSrc + i);
            const VU m = hn::PromoteTo(du, hn::LoadU(d8, pMask + i));
            if (hn::AllTrue(du, hn::Eq(m, k255))) {
                hn::StoreU(s, du, pDst + i);
                return;
            }
            if (hn::AllTrue(du, hn::Eq(hn::Or(s, m), zero))) return;
            hn::StoreU(CompositeMask(du, k, s, hn::LoadU(du, pDst + i), m), du, pDst + i);
        },
        [&](size_t i, size_t nCount) {
            std::memcpy(aS, pSrc + i, nCount * 4);
            std::memcpy(aD, pDst + i, nCount * 4);
            std::memcpy(aM, pMask + i, nCount);
            const VU m = hn::PromoteTo(du, hn::Load(d8, aM));
            hn::Store(CompositeMask(du, k, hn::Load(du, aS), hn::Load(du, aD), m), du, aD);
            std::memcpy(pDst + i, aD, nCount * 4);
        });
}

// d * 255 stays below 2^16 and a divisor above 65025 gives 0 for every d,
// so the divisor is capped there and both are exact in single precision,
// where (as in KwDivByAlpha) truncating the quotient gives the floor.
HWY_FLATTEN void LuminanceKey(uint32_t* pDst, size_t n, uint32_t dwLow, uint32_t dwRange)
{
    const DU du;
    const hn::RebindToFloat<DU> df;
    const hn::RebindToSigned<DU> di;
    const VU low = hn::Set(du, std::min<uint32_t>(dwLow, 256));
    const VU range = hn::Set(du, std::min<uint32_t>(dwRange, 256));
    const auto fDiv = hn::Set(df, static_cast<float>(std::min<uint64_t>(static_cast<uint64_t>(dwRange) + 1, 65026)));
    const VU k255 = hn::Set(du, 255);
    auto key = [&](VU p) {
        VU l = hn::Mul(Channel(du, p, 16), hn::Set(du, 19661));
        l = hn::Add(l, hn::Mul(Channel(du, p, 8), hn::Set(du, 38666)));
        l = hn::Add(l, hn::Mul(Channel(du, p, 0), hn::Set(du, 7209)));
        l = hn::ShiftRight<16>(hn::Add(l, hn::Set(du, 32768)));
        const VU d = hn::Sub(l, hn::Min(l, low));
        const VU q = hn::BitCast(
            du, hn::ConvertTo(di, hn::Div(hn::ConvertTo(df, hn::BitCast(di, hn::Mul(d, k255))), fDiv)));
        const VU a = hn::IfThenElse(hn::Gt(d, range), k255, hn::Min(q, k255));
        return hn::Or(hn::And(p, hn::Set(du, 0x00FFFFFF)), hn::ShiftLeft<24>(a));
    };
    HWY_ALIGN uint32_t aD[HWY_MAX_BYTES / 4] = {};
    ForBlocks(
        pDst, pDst, n, [&](size_t i) { hn::StoreU(key(hn::LoadU(du, pDst + i)), du, pDst + i); },
        [&](size_t i, size_t nCount) {
            std::memcpy(aD, pDst + i, nCount * 4);
            hn::Store(key(hn::Load(du, aD)), du, aD);
            std::memcpy(pDst + i, aD, nCount * 4);
        });
}

// Coverage to colour: with c the coverage byte, the alpha becomes
// floor(alpha * c / 255); bClear empties the pixels of coverage 0, and
// bFlat first paints every pixel the colour dwCol.
HWY_FLATTEN void CoverageRow(uint32_t* pRow, const uint8_t* pCov, size_t n, bool bFlat, uint32_t dwCol, bool bClear)
{
    const DU du;
    const hn::Rebind<uint8_t, DU> d8;
    const VU zero = hn::Zero(du), col = hn::Set(du, dwCol), kRgb = hn::Set(du, 0x00FFFFFF);
    auto paint = [&](VU p, VU c) {
        if (bFlat) p = col;
        const VU out = hn::Or(hn::And(p, kRgb), hn::ShiftLeft<24>(Div255(du, hn::Mul(hn::ShiftRight<24>(p), c))));
        return bClear ? hn::IfThenElseZero(hn::Ne(c, zero), out) : out;
    };
    HWY_ALIGN uint32_t aD[HWY_MAX_BYTES / 4] = {};
    HWY_ALIGN uint8_t aC[HWY_MAX_BYTES / 4] = {};
    ForBlocks(
        pRow, pRow, n,
        [&](size_t i) {
            hn::StoreU(paint(hn::LoadU(du, pRow + i), hn::PromoteTo(du, hn::LoadU(d8, pCov + i))), du, pRow + i);
        },
        [&](size_t i, size_t nCount) {
            std::memcpy(aD, pRow + i, nCount * 4);
            std::memcpy(aC, pCov + i, nCount);
            hn::Store(paint(hn::Load(du, aD), hn::PromoteTo(du, hn::Load(d8, aC))), du, aD);
            std::memcpy(pRow + i, aD, nCount * 4);
        });
}

HWY_FLATTEN void SplitByCoverageRow(uint32_t* pRow, uint32_t* pCovered, const uint8_t* pCov, size_t n)
{
    const DU du;
    const hn::Rebind<uint8_t, DU> d8;
    const size_t N = hn::Lanes(du);
    const VU zero = hn::Zero(du);
    size_t i = 0;
    for (; i + N <= n; i += N) {
        const VU p = hn::LoadU(du, pRow + i);
        const auto covered = hn::Ne(hn::PromoteTo(du, hn::LoadU(d8, pCov + i)), zero);
        hn::StoreU(hn::IfThenElseZero(covered, p), du, pCovered + i);
        hn::StoreU(hn::IfThenZeroElse(covered, p), du, pRow + i);
    }
    for (; i < n; ++i) {
        const uint32_t p = pRow[i];
        pCovered[i] = pCov[i] ? p : 0;
        pRow[i] = pCov[i] ? 0 : p;
    }
}

// One row of the circular gradation: v = -sqrt(dx^2 + dy^2) and each byte
// k = base + trunc(step * v), all in double precision as the rule has it
// (the squares are whole numbers, exact however they are summed).
void RadialGradRow(uint32_t* pRow, size_t n, int32_t nCx, int32_t nDy, const double* pStep, const int32_t* pBase)
{
    const hn::ScalableTag<double> dd;
    const hn::Rebind<int32_t, decltype(dd)> di;
    const size_t N = hn::Lanes(dd);
    const auto dy2 = hn::Set(dd, static_cast<double>(nDy) * nDy);
    const auto step0 = hn::Set(dd, pStep[0]), step1 = hn::Set(dd, pStep[1]);
    const auto step2 = hn::Set(dd, pStep[2]), step3 = hn::Set(dd, pStep[3]);
    const auto base0 = hn::Set(di, pBase[0]), base1 = hn::Set(di, pBase[1]);
    const auto base2 = hn::Set(di, pBase[2]), base3 = hn::Set(di, pBase[3]);
    const auto kFF = hn::Set(di, 0xFF);
    auto dx = hn::Iota(dd, -static_cast<double>(nCx));
    const auto vN = hn::Set(dd, static_cast<double>(N));
    HWY_ALIGN int32_t aOut[HWY_MAX_BYTES / 8] = {};
    for (size_t i = 0; i < n; i += N, dx = hn::Add(dx, vN)) {
        const auto v = hn::Neg(hn::Sqrt(hn::Add(hn::Mul(dx, dx), dy2)));
        auto px = hn::And(hn::Add(base0, hn::DemoteTo(di, hn::Mul(step0, v))), kFF);
        px = hn::Or(px, hn::ShiftLeft<8>(hn::And(hn::Add(base1, hn::DemoteTo(di, hn::Mul(step1, v))), kFF)));
        px = hn::Or(px, hn::ShiftLeft<16>(hn::And(hn::Add(base2, hn::DemoteTo(di, hn::Mul(step2, v))), kFF)));
        px = hn::Or(px, hn::ShiftLeft<24>(hn::And(hn::Add(base3, hn::DemoteTo(di, hn::Mul(step3, v))), kFF)));
        if (i + N <= n) {
            hn::StoreU(px, di, reinterpret_cast<int32_t*>(pRow + i));
        } else {
            hn::Store(px, di, aOut);
            std::memcpy(pRow + i, aOut, (n - i) * 4);
        }
    }
}

// The compositing kernels' division, lane by lane, for the test that
// proves it exact.
void DivByAlphaRow(uint32_t* pQ, const uint32_t* pX, const uint32_t* pA, size_t n)
{
    const DU du;
    const size_t N = hn::Lanes(du);
    size_t i = 0;
    for (; i + N <= n; i += N)
        hn::StoreU(DivByAlpha(du, hn::LoadU(du, pX + i), AlphaReciprocal(du, hn::LoadU(du, pA + i))), du, pQ + i);
    HWY_ALIGN uint32_t aX[HWY_MAX_BYTES / 4] = {}, aA[HWY_MAX_BYTES / 4] = {}, aQ[HWY_MAX_BYTES / 4] = {};
    if (i < n) {
        std::fill_n(aA, N, 1u);
        std::memcpy(aX, pX + i, (n - i) * 4);
        std::memcpy(aA, pA + i, (n - i) * 4);
        hn::Store(DivByAlpha(du, hn::Load(du, aX), AlphaReciprocal(du, hn::Load(du, aA))), du, aQ);
        std::memcpy(pQ + i, aQ, (n - i) * 4);
    }
}

// The blend of p and q at the weight f2 of q and g2 of p (0 to 256, in
// both halves), each channel rounded to nearest. A channel times a weight,
// and the sum of two such with the rounding, stay below 2^16, so blue and
// red (and green and alpha) share a lane's two halves.
HWY_INLINE VU Lerp(DU du, VU p, VU q, VU f2, VU g2)
{
    const VU kPair = hn::Set(du, 0x00FF00FF), kRound = hn::Set(du, 0x00800080);
    const VU rb = hn::Add(hn::Add(MulHalves(du, hn::And(p, kPair), g2), MulHalves(du, hn::And(q, kPair), f2)), kRound);
    const VU ag = hn::Add(hn::Add(MulHalves(du, hn::And(hn::ShiftRight<8>(p), kPair), g2),
                                  MulHalves(du, hn::And(hn::ShiftRight<8>(q), kPair), f2)),
                          kRound);
    return hn::Or(hn::And(hn::ShiftRight<8>(rb), kPair), hn::And(ag, hn::Set(du, 0xFF00FF00u)));
}

// The source pixels are fetched one by one into runs the blends then read
// whole: a vector gather costs more than the scalar loads here.
void BilinearRow(uint32_t* pOut, const uint32_t* p0, const uint32_t* p1, const uint32_t* pX0, const uint32_t* pX1,
                 const uint32_t* pF, uint32_t nFy, size_t n)
{
    const DU du;
    const size_t N = hn::Lanes(du);
    const VU kBoth = hn::Set(du, 0x00010001), k256 = hn::Set(du, 256 * 0x00010001);
    const VU fy2 = hn::Set(du, nFy * 0x00010001), gy2 = hn::Sub(k256, fy2);
    constexpr size_t kRun = 256;
    static_assert(kRun % (HWY_MAX_BYTES / 4) == 0, "whole vectors in a run");
    HWY_ALIGN uint32_t a0[kRun], b0[kRun], a1[kRun], b1[kRun], f[kRun];
    for (size_t nStart = 0; nStart < n; nStart += kRun) {
        const size_t nCount = std::min(kRun, n - nStart);
        for (size_t j = 0; j < nCount; ++j) {
            const uint32_t x0 = pX0[nStart + j], x1 = pX1[nStart + j];
            a0[j] = p0[x0];
            b0[j] = p0[x1];
            a1[j] = p1[x0];
            b1[j] = p1[x1];
        }
        std::memcpy(f, pF + nStart, nCount * 4);
        // Lanes of a last partial vector blend zeros and are not written.
        const size_t nVectors = (nCount + N - 1) / N * N;
        for (uint32_t* p : {a0, b0, a1, b1, f}) std::fill(p + nCount, p + nVectors, 0u);
        size_t j = 0;
        for (; j < nCount; j += N) {
            const VU f2 = hn::Mul(hn::Load(du, f + j), kBoth), g2 = hn::Sub(k256, f2);
            const VU top = Lerp(du, hn::Load(du, a0 + j), hn::Load(du, b0 + j), f2, g2);
            const VU bottom = Lerp(du, hn::Load(du, a1 + j), hn::Load(du, b1 + j), f2, g2);
            const VU v = Lerp(du, top, bottom, fy2, gy2);
            if (j + N <= nCount) {
                hn::StoreU(v, du, pOut + nStart + j);
            } else {
                hn::Store(v, du, a0 + j);
                std::memcpy(pOut + nStart + j, a0 + j, (nCount - j) * 4);
            }
        }
    }
}

// Two rows blended at one weight, the two taps of a linear filter along
// one axis. p1 may be p0 one pixel on: the loads overlap, the stores do
// not. The last partial vector goes through the scalar rule, which Lerp
// reproduces lane by lane.
void LerpRow(uint32_t* HWY_RESTRICT pOut, const uint32_t* p0, const uint32_t* p1, size_t n, uint32_t nWeight)
{
    const DU du;
    const size_t N = hn::Lanes(du);
    const VU f2 = hn::Set(du, nWeight * 0x00010001u), g2 = hn::Set(du, (256 - nWeight) * 0x00010001u);
    size_t i = 0;
    for (; i + N <= n; i += N) hn::StoreU(Lerp(du, hn::LoadU(du, p0 + i), hn::LoadU(du, p1 + i), f2, g2), du, pOut + i);
    const uint32_t w = nWeight, iw = 256 - nWeight;
    for (; i < n; ++i) {
        const uint32_t c0 = p0[i], c1 = p1[i];
        const uint32_t rb = (((c0 & 0xFF00FFu) * iw + (c1 & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
        const uint32_t ag = (((c0 >> 8) & 0xFF00FFu) * iw + ((c1 >> 8) & 0xFF00FFu) * w + 0x800080u) & 0xFF00FF00u;
        pOut[i] = rb | ag;
    }
}

void FillRow(uint32_t* pDst, size_t n, uint32_t col)
{
    const DU du;
    const size_t N = hn::Lanes(du);
    const VU v = hn::Set(du, col);
    size_t i = 0;
    for (; i + N <= n; i += N) hn::StoreU(v, du, pDst + i);
    for (; i < n; ++i) pDst[i] = col;
}

// Straight pixels laid over opaque black as the toolkit premultiplies:
// each colour (c a + ((c a) >> 8) + 128) >> 8, alpha 255. Red and blue are
// multiplied together in their 16-bit halves, as no product carries out of
// its half.
void OverBlackRow(uint32_t* HWY_RESTRICT pDst, const uint32_t* HWY_RESTRICT pSrc, size_t n)
{
    const DU du;
    const size_t N = hn::Lanes(du);
    const VU kRb = hn::Set(du, 0x00FF00FF), kFF = hn::Set(du, 0xFF), kHalf = hn::Set(du, 0x00800080);
    const VU kOpaque = hn::Set(du, 0xFF000000u);
    auto pixel = [&](VU p) {
        const VU a = hn::ShiftRight<24>(p);
        const VU rb = hn::Mul(hn::And(p, kRb), a);
        const VU g = hn::Mul(hn::And(hn::ShiftRight<8>(p), kFF), a);
        const VU rbq = hn::And(hn::ShiftRight<8>(hn::Add(hn::Add(rb, hn::And(hn::ShiftRight<8>(rb), kRb)), kHalf)), kRb);
        const VU gq = hn::And(hn::Add(hn::Add(g, hn::ShiftRight<8>(g)), hn::Set(du, 0x80)), hn::Set(du, 0xFF00));
        return hn::Or(hn::Or(rbq, gq), kOpaque);
    };
    size_t i = 0;
    for (; i + N <= n; i += N) hn::StoreU(pixel(hn::LoadU(du, pSrc + i)), du, pDst + i);
    if (i < n) {
        HWY_ALIGN uint32_t aP[HWY_MAX_BYTES / 4] = {};
        std::memcpy(aP, pSrc + i, (n - i) * 4);
        hn::Store(pixel(hn::Load(du, aP)), du, aP);
        std::memcpy(pDst + i, aP, (n - i) * 4);
    }
}

// Streaming stores want whole vectors at aligned addresses; the pixels
// before the first and after the last go plainly.
void StreamRow(uint32_t* HWY_RESTRICT pDst, const uint32_t* HWY_RESTRICT pSrc, size_t n)
{
    const DU du;
    const size_t N = hn::Lanes(du);
    size_t i = 0;
    for (; i < n && reinterpret_cast<uintptr_t>(pDst + i) % (N * 4) != 0; ++i) pDst[i] = pSrc[i];
    for (; i + N <= n; i += N) hn::Stream(hn::LoadU(du, pSrc + i), du, pDst + i);
    for (; i < n; ++i) pDst[i] = pSrc[i];
}

// A fill as StreamRow copies.
void StreamFill(uint32_t* pDst, size_t n, uint32_t col)
{
    const DU du;
    const size_t N = hn::Lanes(du);
    const VU v = hn::Set(du, col);
    size_t i = 0;
    for (; i < n && reinterpret_cast<uintptr_t>(pDst + i) % (N * 4) != 0; ++i) pDst[i] = col;
    for (; i + N <= n; i += N) hn::Stream(v, du, pDst + i);
    for (; i < n; ++i) pDst[i] = col;
}

// d[i] = max(d[i], s[i]) or min(d[i] + s[i], 255) over rows that do not
// overlap.
template <bool bMax>
HWY_INLINE void MergeBytes(uint8_t* HWY_RESTRICT pDst, const uint8_t* HWY_RESTRICT pSrc, size_t n)
{
    const hn::ScalableTag<uint8_t> d8;
    const hn::CappedTag<uint8_t, 16> d16;
    const hn::CappedTag<uint8_t, 4> d4;
    const hn::CappedTag<uint8_t, 1> d1;
    auto lanes = [&](auto d, size_t i) {
        const auto a = hn::LoadU(d, pDst + i), b = hn::LoadU(d, pSrc + i);
        hn::StoreU(bMax ? hn::Max(a, b) : hn::SaturatedAdd(a, b), d, pDst + i);
    };
    // Coverage rows are short (a character's width), so the rest of a row
    // goes in narrower vectors before single bytes.
    size_t i = 0;
    for (const size_t N = hn::Lanes(d8); i + N <= n; i += N) lanes(d8, i);
    for (const size_t N = hn::Lanes(d16); i + N <= n; i += N) lanes(d16, i);
    for (const size_t N = hn::Lanes(d4); i + N <= n; i += N) lanes(d4, i);
    for (; i < n; ++i) lanes(d1, i);
}

void MaxBytes(uint8_t* pDst, const uint8_t* pSrc, size_t n) { MergeBytes<true>(pDst, pSrc, n); }
void AddSatBytes(uint8_t* pDst, const uint8_t* pSrc, size_t n) { MergeBytes<false>(pDst, pSrc, n); }

// The sums of |filtered byte| (read as signed) of one PNG row under each of
// the five filters, four bytes a pixel: x the byte, a the one a pixel
// before, b the one above, c the one above a; a and c are 0 in the first
// pixel. In bytes: Paeth's |a + b - 2c| is |b - c| + |a - c| when both
// differences have one sign and their difference otherwise, and saturates
// at 255 where only its order against the other two counts.
void PngFilterSums(const uint8_t* HWY_RESTRICT pRow, const uint8_t* HWY_RESTRICT pAbove, size_t n, uint64_t* pSums)
{
    const hn::ScalableTag<uint8_t> d8;
    const hn::Repartition<uint64_t, decltype(d8)> d64;
    auto s0 = hn::Zero(d64), s1 = s0, s2 = s0, s3 = s0, s4 = s0;
    const auto lanes = [&](auto d, size_t i, const uint8_t* pA, const uint8_t* pC, auto& t0, auto& t1, auto& t2,
                           auto& t3, auto& t4) {
        const auto x = hn::LoadU(d, pRow + i), b = hn::LoadU(d, pAbove + i);
        const auto a = hn::LoadU(d, pA), c = hn::LoadU(d, pC);
        const auto m = [&](auto v) { return hn::Min(v, hn::Sub(hn::Zero(d), v)); };
        const auto ad = [&](auto u, auto v) { return hn::Sub(hn::Max(u, v), hn::Min(u, v)); };
        const auto avg = hn::Add(hn::And(a, b), hn::ShiftRight<1>(hn::Xor(a, b)));
        const auto pa = ad(b, c), pb = ad(a, c);
        const auto same = hn::Eq(hn::VecFromMask(d, hn::Lt(b, c)), hn::VecFromMask(d, hn::Lt(a, c)));
        const auto pc = hn::IfThenElse(same, hn::SaturatedAdd(pa, pb), ad(pa, pb));
        const auto le = [&](auto u, auto v) { return hn::Eq(hn::Min(u, v), u); };
        const auto pred = hn::IfThenElse(hn::And(le(pa, pb), le(pa, pc)), a, hn::IfThenElse(le(pb, pc), b, c));
        t0 = hn::Add(t0, hn::SumsOf8(m(x)));
        t1 = hn::Add(t1, hn::SumsOf8(m(hn::Sub(x, a))));
        t2 = hn::Add(t2, hn::SumsOf8(m(hn::Sub(x, b))));
        t3 = hn::Add(t3, hn::SumsOf8(m(hn::Sub(x, avg))));
        t4 = hn::Add(t4, hn::SumsOf8(m(hn::Sub(x, pred))));
    };
    uint64_t tail[5] = {};
    const auto scalar = [&](size_t i) {
        const int x = pRow[i], b = pAbove[i];
        const int a = i >= 4 ? pRow[i - 4] : 0, c = i >= 4 ? pAbove[i - 4] : 0;
        const int p = a + b - c, qa = std::abs(p - a), qb = std::abs(p - b), qc = std::abs(p - c);
        const int pred = qa <= qb && qa <= qc ? a : qb <= qc ? b : c;
        const auto mg = [](int v) { v &= 0xFF; return uint64_t(v < 128 ? v : 256 - v); };
        tail[0] += mg(x), tail[1] += mg(x - a), tail[2] += mg(x - b), tail[3] += mg(x - ((a + b) >> 1));
        tail[4] += mg(x - pred);
    };
    // The first pixel has no pixel before it; the rest read theirs in place.
    size_t i = 0;
    for (; i < n && i < 4; ++i) scalar(i);
    for (const size_t N = hn::Lanes(d8); i + N <= n; i += N)
        lanes(d8, i, pRow + i - 4, pAbove + i - 4, s0, s1, s2, s3, s4);
    for (; i < n; ++i) scalar(i);
    pSums[0] = hn::GetLane(hn::SumOfLanes(d64, s0)) + tail[0];
    pSums[1] = hn::GetLane(hn::SumOfLanes(d64, s1)) + tail[1];
    pSums[2] = hn::GetLane(hn::SumOfLanes(d64, s2)) + tail[2];
    pSums[3] = hn::GetLane(hn::SumOfLanes(d64, s3)) + tail[3];
    pSums[4] = hn::GetLane(hn::SumOfLanes(d64, s4)) + tail[4];
}

const char* TargetName() { return hwy::TargetName(HWY_TARGET); }

}  // namespace HWY_NAMESPACE
}  // namespace kw_kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace kw_kernels {
HWY_EXPORT(CompositeRow);
HWY_EXPORT(CompositeLevelRow);
HWY_EXPORT(BilinearRow);
HWY_EXPORT(LerpRow);
HWY_EXPORT(StreamRow);
HWY_EXPORT(StreamFill);
HWY_EXPORT(FillRow);
HWY_EXPORT(OverBlackRow);
HWY_EXPORT(CompositeMaskRow);
HWY_EXPORT(LuminanceKey);
HWY_EXPORT(RadialGradRow);
HWY_EXPORT(CoverageRow);
HWY_EXPORT(SplitByCoverageRow);
HWY_EXPORT(TargetName);
HWY_EXPORT(Key0ClearRun);
HWY_EXPORT(SelfKeyColRun);
HWY_EXPORT(DivByAlphaRow);
HWY_EXPORT(MaxBytes);
HWY_EXPORT(AddSatBytes);
HWY_EXPORT(PngFilterSums);
}  // namespace kw_kernels

uint32_t KwCompositePixel(uint32_t s, uint32_t d)
{
    const uint32_t sa = s >> 24, da = d >> 24;
    if (sa == 0) return (da == 0 && s != 0) ? s : d;
    const uint32_t w = da - KwDiv255(da * sa);
    const uint32_t a = sa + w;
    const uint32_t b = KwDivByAlpha((s & 0xFF) * sa + (d & 0xFF) * w, a);
    const uint32_t g = KwDivByAlpha(((s >> 8) & 0xFF) * sa + ((d >> 8) & 0xFF) * w, a);
    const uint32_t r = KwDivByAlpha(((s >> 16) & 0xFF) * sa + ((d >> 16) & 0xFF) * w, a);
    return b | (g << 8) | (r << 16) | (a << 24);
}

void KwPngFilterSums(const uint8_t* pRow, const uint8_t* pAbove, size_t n, uint64_t (&aSums)[5])
{
    HWY_DYNAMIC_DISPATCH(kw_kernels::PngFilterSums)(pRow, pAbove, n, aSums);
}

void KwCompositeRow(uint32_t* pDst, const uint32_t* pSrc, size_t n)
{
    HWY_DYNAMIC_DISPATCH(kw_kernels::CompositeRow)(pDst, pSrc, n);
}

void KwCompositeLevelRow(uint32_t* pDst, const uint32_t* pSrc, size_t n, uint32_t nLevel)
{
    HWY_DYNAMIC_DISPATCH(kw_kernels::CompositeLevelRow)(pDst, pSrc, n, nLevel);
}

void KwBilinearRow(uint32_t* pOut, const uint32_t* p0, const uint32_t* p1, const uint32_t* pX0, const uint32_t* pX1,
                   const uint32_t* pF, uint32_t nFy, size_t n)
{
    HWY_DYNAMIC_DISPATCH(kw_kernels::BilinearRow)(pOut, p0, p1, pX0, pX1, pF, nFy, n);
}

void KwLerpRow(uint32_t* pOut, const uint32_t* p0, const uint32_t* p1, size_t n, uint32_t nWeight)
{
    HWY_DYNAMIC_DISPATCH(kw_kernels::LerpRow)(pOut, p0, p1, n, nWeight);
}

void KwStreamRow(uint32_t* pDst, const uint32_t* pSrc, size_t n) { HWY_DYNAMIC_DISPATCH(kw_kernels::StreamRow)(pDst, pSrc, n); }

void KwStreamFill(uint32_t* pDst, size_t n, uint32_t col) { HWY_DYNAMIC_DISPATCH(kw_kernels::StreamFill)(pDst, n, col); }

void KwStreamFence() { hwy::FlushStream(); }

void KwOverBlackRow(uint32_t* pDst, const uint32_t* pSrc, size_t n)
{
    HWY_DYNAMIC_DISPATCH(kw_kernels::OverBlackRow)(pDst, pSrc, n);
}

void KwCompositeMaskRow(uint32_t* pDst, const uint32_t* pSrc, const uint8_t* pMask, size_t n)
{
    HWY_DYNAMIC_DISPATCH(kw_kernels::CompositeMaskRow)(pDst, pSrc, pMask, n);
}

void KwLuminanceKey(uint32_t* pDst, size_t n, uint32_t dwLow, uint32_t dwRange)
{
    HWY_DYNAMIC_DISPATCH(kw_kernels::LuminanceKey)(pDst, n, dwLow, dwRange);
}

void KwRadialGradRow(uint32_t* pRow, size_t n, int32_t nCx, int32_t nDy, const double (&aStep)[4], const int32_t (&aBase)[4])
{
    HWY_DYNAMIC_DISPATCH(kw_kernels::RadialGradRow)(pRow, n, nCx, nDy, aStep, aBase);
}

void KwScaleAlphaRow(uint32_t* pRow, const uint8_t* pCov, size_t n, bool bClearUncovered)
{
    HWY_DYNAMIC_DISPATCH(kw_kernels::CoverageRow)(pRow, pCov, n, false, 0, bClearUncovered);
}

void KwCoverageColourRow(uint32_t* pRow, const uint8_t* pCov, size_t n, uint32_t dwCol)
{
    HWY_DYNAMIC_DISPATCH(kw_kernels::CoverageRow)(pRow, pCov, n, true, dwCol, true);
}

void KwSplitByCoverageRow(uint32_t* pRow, uint32_t* pCovered, const uint8_t* pCov, size_t n)
{
    HWY_DYNAMIC_DISPATCH(kw_kernels::SplitByCoverageRow)(pRow, pCovered, pCov, n);
}

namespace {
// Rows that overlap (a bitmap merged into itself) go byte by byte, each
// byte seeing the ones already written.
bool Apart(const uint8_t* pDst, const uint8_t* pSrc, size_t n) { return pDst + n <= pSrc || pSrc + n <= pDst; }
}  // namespace

void KwMaxBytes(uint8_t* pDst, const uint8_t* pSrc, size_t n)
{
    if (Apart(pDst, pSrc, n)) HWY_DYNAMIC_DISPATCH(kw_kernels::MaxBytes)(pDst, pSrc, n);
    else for (size_t i = 0; i < n; ++i) pDst[i] = std::max(pDst[i], pSrc[i]);
}

void KwAddSatBytes(uint8_t* pDst, const uint8_t* pSrc, size_t n)
{
    if (Apart(pDst, pSrc, n)) HWY_DYNAMIC_DISPATCH(kw_kernels::AddSatBytes)(pDst, pSrc, n);
    else for (size_t i = 0; i < n; ++i) pDst[i] = static_cast<uint8_t>(std::min(pDst[i] + pSrc[i], 255));
}

void KwDivByAlphaRow(uint32_t* pQ, const uint32_t* pX, const uint32_t* pA, size_t n)
{
    HWY_DYNAMIC_DISPATCH(kw_kernels::DivByAlphaRow)(pQ, pX, pA, n);
}

const char* KwPixelKernelsTarget() { return HWY_DYNAMIC_DISPATCH(kw_kernels::TargetName)(); }

void KwFill(uint32_t* pDst, size_t n, uint32_t col) { HWY_DYNAMIC_DISPATCH(kw_kernels::FillRow)(pDst, n, col); }

void KwClearKey(uint32_t* pDst, size_t n)
{
    for (size_t i = 0; i < n; ++i) pDst[i] &= 0x00FFFFFF;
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

void KwKey0Clear(uint32_t* pRow, size_t n)
{
    for (size_t i = HWY_DYNAMIC_DISPATCH(kw_kernels::Key0ClearRun)(pRow, n); i < n; ++i)
        if ((pRow[i] >> 24) == 0) pRow[i] = 0;
}

void KwSelfKeyRow(uint32_t* pRow, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = pRow[i], a = p >> 24;
        if (a == 255) continue;
        pRow[i] = 0xFF000000u | KwDiv255(((p >> 16) & 0xFF) * a) << 16 | KwDiv255(((p >> 8) & 0xFF) * a) << 8 |
                  KwDiv255((p & 0xFF) * a);
    }
}

void KwSelfKeyColRow(uint32_t* pRow, size_t n, uint32_t dwBack)
{
    const uint32_t ca = dwBack >> 24;
    const uint32_t cr = (dwBack >> 16) & 0xFF, cg = (dwBack >> 8) & 0xFF, cb = dwBack & 0xFF;
    for (size_t i = HWY_DYNAMIC_DISPATCH(kw_kernels::SelfKeyColRun)(pRow, n, dwBack); i < n; ++i) {
        const uint32_t p = pRow[i], a = p >> 24;
        if (a == 255) continue;
        if (a == 0) {
            pRow[i] = dwBack;
            continue;
        }
        // f = 255 - (255 - a)(255 - ca) / 255 rounded up, so 1 <= f <= 255.
        const uint32_t e = ca - KwDiv255(ca * a), f = a + e;
        pRow[i] = f << 24 | (((p >> 16) & 0xFF) * a + cr * e) / f << 16 | (((p >> 8) & 0xFF) * a + cg * e) / f << 8 |
                  ((p & 0xFF) * a + cb * e) / f;
    }
}

#endif  // HWY_ONCE
