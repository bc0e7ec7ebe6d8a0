// The vector forms of the 4:2:2:4 row conversions, written once against
// Highway's portable vectors and built for every target of the list; the
// best one the processor has is chosen at the first call. Lanes are
// pixels; a pair's partner is the neighbouring lane (Reverse2), and even
// and odd lanes are told apart by OddEven, so a vector holds whole pairs.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "outside/vboard/VbConvertKernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>

#include "outside/vboard/VbConvert.h"

HWY_BEFORE_NAMESPACE();
namespace vb_kernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DI = hn::ScalableTag<int32_t>;
using VI = hn::Vec<DI>;

HWY_INLINE VI Channel(DI di, VI p, int nShift)
{
    const VI kFF = hn::Set(di, 0xFF);
    switch (nShift) {
    case 0: return hn::And(p, kFF);
    case 8: return hn::And(hn::ShiftRight<8>(p), kFF);
    case 16: return hn::And(hn::ShiftRight<16>(p), kFF);
    default: return hn::And(hn::ShiftRight<24>(p), kFF);
    }
}

HWY_INLINE VI Dot(DI di, VI a, int32_t ca, VI b, int32_t cb, VI c, int32_t cc)
{
    return hn::Add(hn::Add(hn::Mul(a, hn::Set(di, ca)), hn::Mul(b, hn::Set(di, cb))), hn::Mul(c, hn::Set(di, cc)));
}

void ArgbToYuv10(const uint32_t* HWY_RESTRICT pSrc, uint32_t* HWY_RESTRICT pDst, uint32_t nWidth, const CVbMatrix& m)
{
    const DI di;
    const size_t N = hn::Lanes(di);
    uint32_t x = 0;
    if (N >= 2) {
        for (; x + N <= nWidth; x += static_cast<uint32_t>(N)) {
            const VI p = hn::LoadU(di, reinterpret_cast<const int32_t*>(pSrc + x));
            const VI b = Channel(di, p, 0), g = Channel(di, p, 8), r = Channel(di, p, 16), a = Channel(di, p, 24);
            const VI r2 = hn::Add(r, hn::Reverse2(di, r));
            const VI g2 = hn::Add(g, hn::Reverse2(di, g));
            const VI b2 = hn::Add(b, hn::Reverse2(di, b));
            const VI kHalf = hn::Set(di, 65536);
            const VI cb = hn::ShiftRight<17>(hn::Add(Dot(di, r2, m.ur, g2, m.ug, b2, m.ub), kHalf));
            const VI cr = hn::ShiftRight<17>(hn::Add(Dot(di, r2, m.vr, g2, m.vg, b2, m.vb), kHalf));
            const VI c = hn::Add(hn::OddEven(cr, cb), hn::Set(di, 512));
            const VI y = hn::Add(hn::ShiftRight<16>(hn::Add(Dot(di, r, m.yr, g, m.yg, b, m.yb), hn::Set(di, 32768))),
                                 hn::Set(di, 64));
            const VI k = hn::ShiftRight<8>(hn::Add(hn::Mul(a, hn::Set(di, 1027)), hn::Set(di, 129)));
            const VI w = hn::Or(hn::Or(y, hn::ShiftLeft<10>(c)), hn::ShiftLeft<20>(k));
            hn::StoreU(w, di, reinterpret_cast<int32_t*>(pDst + x));
        }
    }
    if (x < nWidth) VbArgbToYuv10RowScalar(pSrc + x, pDst + x, nWidth - x, m);
}

// The pixels of a vector of words, which holds whole pairs.
HWY_INLINE VI Yuv10ToArgbVector(DI di, VI w, const CVbMatrix& m)
{
    const VI k3FF = hn::Set(di, 0x3FF);
    const VI kZero = hn::Zero(di), k255 = hn::Set(di, 255);
    const VI y = hn::Sub(hn::And(w, k3FF), hn::Set(di, 64));
    const VI c = hn::Sub(hn::And(hn::ShiftRight<10>(w), k3FF), hn::Set(di, 512));
    const VI cSwap = hn::Reverse2(di, c);
    const VI u = hn::OddEven(cSwap, c);
    const VI v = hn::OddEven(c, cSwap);
    const VI ly = hn::Add(hn::Mul(y, hn::Set(di, m.ry)), hn::Set(di, 32768));
    const VI r = hn::ShiftRight<16>(hn::Add(ly, hn::Mul(v, hn::Set(di, m.rv))));
    const VI g = hn::ShiftRight<16>(hn::Add(hn::Add(ly, hn::Mul(u, hn::Set(di, m.gu))), hn::Mul(v, hn::Set(di, m.gv))));
    const VI b = hn::ShiftRight<16>(hn::Add(ly, hn::Mul(u, hn::Set(di, m.bu))));
    const VI k = hn::And(hn::ShiftRight<20>(w), k3FF);
    const VI a = hn::ShiftRight<12>(hn::Add(hn::Mul(k, hn::Set(di, 1021)), hn::Set(di, 2041)));
    return hn::Or(hn::Or(hn::Min(hn::Max(b, kZero), k255), hn::ShiftLeft<8>(hn::Min(hn::Max(g, kZero), k255))),
                  hn::Or(hn::ShiftLeft<16>(hn::Min(hn::Max(r, kZero), k255)), hn::ShiftLeft<24>(a)));
}

// Pixels [x, nWidth) from x on, x even, in vectors while whole ones fit;
// bStream: written around the caches, pDst + x aligned to a vector. The
// pixels left, fewer than a vector, are the caller's. Returns where the
// vectors ended.
template <bool bStream>
HWY_INLINE uint32_t Yuv10ToArgbVectors(const uint32_t* HWY_RESTRICT pSrc, uint32_t* HWY_RESTRICT pDst, uint32_t x,
                                       uint32_t nWidth, const CVbMatrix& m)
{
    const DI di;
    const size_t N = hn::Lanes(di);
    // A vector holds whole pairs, so its pixels depend on its words
    // alone: one equal to the vector before gives that one's pixels.
    // Most of a caption frame is runs of one word (the clear word of
    // key 0, or 0 where a picture was cleared as 4:2:2:4) and its
    // drawn parts runs of a few colours.
    VI lastIn = hn::Zero(di);
    VI lastOut = Yuv10ToArgbVector(di, lastIn, m);
    for (; x + N <= nWidth; x += static_cast<uint32_t>(N)) {
        const VI w = hn::LoadU(di, reinterpret_cast<const int32_t*>(pSrc + x));
        if (!hn::AllTrue(di, hn::Eq(w, lastIn))) {
            lastIn = w;
            lastOut = Yuv10ToArgbVector(di, w, m);
        }
        if constexpr (bStream) hn::Stream(lastOut, di, reinterpret_cast<int32_t*>(pDst + x));
        else hn::StoreU(lastOut, di, reinterpret_cast<int32_t*>(pDst + x));
    }
    return x;
}

void Yuv10ToArgb(const uint32_t* HWY_RESTRICT pSrc, uint32_t* HWY_RESTRICT pDst, uint32_t nWidth, const CVbMatrix& m)
{
    uint32_t x = 0;
    if (hn::Lanes(DI()) >= 2) x = Yuv10ToArgbVectors<false>(pSrc, pDst, 0, nWidth, m);
    if (x < nWidth) VbYuv10ToArgbRowScalar(pSrc + x, pDst + x, nWidth - x, m);
}

void Yuv10ToArgbStream(const uint32_t* HWY_RESTRICT pSrc, uint32_t* HWY_RESTRICT pDst, uint32_t nWidth,
                       const CVbMatrix& m)
{
    const size_t nAlign = hn::Lanes(DI()) * 4;
    // The pixels before the first aligned vector go as whole pairs, so a
    // destination that a pair's step never aligns is written as it is.
    if (nAlign < 8 || reinterpret_cast<uintptr_t>(pDst) % 8 != 0) {
        Yuv10ToArgb(pSrc, pDst, nWidth, m);
        return;
    }
    uint32_t nHead = 0;
    while (nHead < nWidth && reinterpret_cast<uintptr_t>(pDst + nHead) % nAlign != 0) nHead += 2;
    nHead = std::min(nHead, nWidth);
    VbYuv10ToArgbRowScalar(pSrc, pDst, nHead, m);
    const uint32_t x = Yuv10ToArgbVectors<true>(pSrc, pDst, nHead, nWidth, m);
    if (x < nWidth) VbYuv10ToArgbRowScalar(pSrc + x, pDst + x, nWidth - x, m);
}

} // namespace HWY_NAMESPACE
} // namespace vb_kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vb_kernels {
HWY_EXPORT(ArgbToYuv10);
HWY_EXPORT(Yuv10ToArgb);
HWY_EXPORT(Yuv10ToArgbStream);
} // namespace vb_kernels

void VbArgbToYuv10Row(const uint32_t* pSrc, uint32_t* pDst, uint32_t nWidth, const CVbMatrix& m)
{
    HWY_DYNAMIC_DISPATCH(vb_kernels::ArgbToYuv10)(pSrc, pDst, nWidth, m);
}

void VbYuv10ToArgbRow(const uint32_t* pSrc, uint32_t* pDst, uint32_t nWidth, const CVbMatrix& m)
{
    HWY_DYNAMIC_DISPATCH(vb_kernels::Yuv10ToArgb)(pSrc, pDst, nWidth, m);
}

void VbYuv10ToArgbStreamRow(const uint32_t* pSrc, uint32_t* pDst, uint32_t nWidth, const CVbMatrix& m)
{
    HWY_DYNAMIC_DISPATCH(vb_kernels::Yuv10ToArgbStream)(pSrc, pDst, nWidth, m);
}
#endif
