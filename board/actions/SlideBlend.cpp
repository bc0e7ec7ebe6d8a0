/*
 * Blends one row of the two pictures of a slide into the target row. SlideBlendRow reads a
 * process-wide switch and takes either the scalar path, which handles every type pixel by pixel,
 * or the vector path, which has its own code for types 13 and 14 and passes the rest back to the
 * scalar one. The vector part is compiled once per processor target, the part under HWY_ONCE a
 * single time. DissolveRow and Dissolve hold the same rule in two forms, so a change to one must
 * be made in the other, operation for operation.
 */
#include "board/actions/SlideBlend.h"

#include <algorithm>
#include <atomic>
#include <cmath>

// Types 13 and 14 are written once against Highway's portable vectors and
// built for every target below; the best one the processor has is chosen
// at the first call. Each lane is one pixel, its channels taken apart as
// floats, so the operations are those of the scalar rule one for one.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again for each target, so the path has to follow
// this file when it is moved or renamed.
#define HWY_TARGET_INCLUDE "board/actions/SlideBlend.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace kw_slide {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DU = hn::ScalableTag<uint32_t>;
using DI = hn::RebindToSigned<DU>;
using DF = hn::RebindToFloat<DU>;
using VF = hn::Vec<DF>;

// The mask leaves 0 to 255, so reading the lanes as signed changes no value and the conversion to
// float is exact.
HWY_INLINE VF ChannelF(DU du, hn::Vec<DU> p, int nShift)
{
    const DI di;
    const DF df;
    const auto v = hn::And(hn::ShiftRightSame(p, nShift), hn::Set(du, 0xFF));
    return hn::ConvertTo(df, hn::BitCast(di, v));
}

// Highway's Round takes ties to the even integer, as nearbyint does in the default rounding mode;
// the minimum stops a result just above 255 from spilling into the next channel.
HWY_INLINE hn::Vec<DU> RoundByte(DU du, VF x)
{
    const DI di;
    const auto n = hn::BitCast(du, hn::ConvertTo(di, hn::Round(x)));
    return hn::Min(n, hn::Set(du, 255));
}

// bOver: type 13 (B over A), else type 14 (dissolve).
void DissolveRow(int32_t bOver, float t, const uint32_t* pA, const uint32_t* pB, uint32_t* pDst, int32_t nWidth)
{
    const DU du;
    const DF df;
    const size_t N = hn::Lanes(du);
    const VF vt = hn::Set(df, t), k255 = hn::Set(df, 255.0f), kOne = hn::Set(df, 1.0f), kZero = hn::Zero(df);
    const VF vRest = hn::Set(df, 1.0f - t);
    size_t i = 0;
    const size_t n = static_cast<size_t>(nWidth);
    for (; i + N <= n; i += N) {
        const auto a = hn::LoadU(du, pA + i), b = hn::LoadU(du, pB + i);
        const VF wB = hn::Div(hn::Mul(vt, ChannelF(du, b, 24)), k255);
        VF wA;
        if (bOver) {
            // At full progress A is dropped altogether, even where B is transparent; before that A
            // shows through whatever B leaves free.
            wA = t >= 1.0f ? kZero : hn::Div(ChannelF(du, a, 24), k255);
            wA = hn::Mul(wA, hn::Sub(kOne, wB));
        } else {
            wA = hn::Div(hn::Mul(vRest, ChannelF(du, a, 24)), k255);
        }
        const VF alpha = hn::Add(wB, wA);
        const auto bSome = hn::Gt(alpha, kZero);
        // Lanes with no coverage divide by 1 instead of 0, and the mask below sets their colour to
        // 0, as the scalar path does by skipping the division.
        const VF inv = hn::Div(kOne, hn::IfThenElse(bSome, alpha, kOne));
        auto out = hn::ShiftLeft<24>(RoundByte(du, hn::Mul(k255, alpha)));
        for (int c = 0; c < 3; ++c) {
            const VF col = hn::Mul(hn::Add(hn::Mul(wB, ChannelF(du, b, 8 * c)), hn::Mul(wA, ChannelF(du, a, 8 * c))), inv);
            const auto v = hn::IfThenElseZero(hn::RebindMask(du, bSome), RoundByte(du, col));
            out = hn::Or(out, hn::ShiftLeftSame(v, 8 * c));
        }
        hn::StoreU(out, du, pDst + i);
    }
    // The pixels that do not fill a vector go to the scalar path: with 8 lanes and a width of 19,
    // the loop does 16 and 3 are left.
    if (i < n) kw_slide::SlideBlendRowScalar(bOver ? 13 : 14, t, pA + i, pB + i, pDst + i, static_cast<int32_t>(n - i));
}

}  // namespace HWY_NAMESPACE
}  // namespace kw_slide
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace kw_slide {
HWY_EXPORT(DissolveRow);

namespace {

// Relaxed is enough, as no other data is published through the flag.
std::atomic<bool> s_bVector {true};

uint32_t RoundChannel(float x) { return static_cast<uint32_t>(std::min(std::nearbyint(x), 255.0f)); }

uint32_t WithAlpha(uint32_t p, float fFactor)
{
    return (p & 0x00FFFFFFu) | RoundChannel(static_cast<float>(p >> 24) * fFactor) << 24;
}

// The weights are progress times alpha, and the colour is divided by their sum. With t 0.25, both
// pixels opaque, A's channel 100 and B's 200, a dissolve gives weights 0.75 and 0.25, alpha 255
// and channel 125.
uint32_t Dissolve(bool bOver, float t, uint32_t a, uint32_t b)
{
    const float wB = (t * static_cast<float>(b >> 24)) / 255.0f;
    float wA;
    if (bOver) {
        wA = t >= 1.0f ? 0.0f : static_cast<float>(a >> 24) / 255.0f;
        wA = wA * (1.0f - wB);
    } else {
        wA = ((1.0f - t) * static_cast<float>(a >> 24)) / 255.0f;
    }
    const float alpha = wB + wA;
    uint32_t out = RoundChannel(255.0f * alpha) << 24;
    if (alpha > 0.0f) {
        // One division a pixel: the vector path divides as rarely.
        const float fInverse = 1.0f / alpha;
        for (int c = 0; c < 3; ++c) {
            const float fB = static_cast<float>((b >> (8 * c)) & 0xFF), fA = static_cast<float>((a >> (8 * c)) & 0xFF);
            out |= RoundChannel((wB * fB + wA * fA) * fInverse) << (8 * c);
        }
    }
    return out;
}

} // namespace

void SlideBlendRowScalar(int32_t nType, float t, const uint32_t* pA, const uint32_t* pB, uint32_t* pDst,
                         int32_t nWidth)
{
    for (int32_t i = 0; i < nWidth; ++i) {
        const uint32_t a = pA[i], b = pB[i];
        switch (nType) {
        case 10: pDst[i] = WithAlpha(b, t); break;
        case 11: pDst[i] = WithAlpha(a, 1.0f - t); break;
        // A fades out completely before B starts: at 0.25 A has half its alpha, at 0.5 B starts
        // from 0, at 0.75 B has half of its own.
        case 12: pDst[i] = t < 0.5f ? WithAlpha(a, 1.0f - 2.0f * t) : WithAlpha(b, 2.0f * t - 1.0f); break;
        case 13: pDst[i] = Dissolve(true, t, a, b); break;
        default: pDst[i] = Dissolve(false, t, a, b); break;
        }
    }
}

void SlideBlendRowVector(int32_t nType, float t, const uint32_t* pA, const uint32_t* pB, uint32_t* pDst,
                         int32_t nWidth)
{
    if (nType == 13 || nType == 14) HWY_DYNAMIC_DISPATCH(DissolveRow)(nType == 13, t, pA, pB, pDst, nWidth);
    else SlideBlendRowScalar(nType, t, pA, pB, pDst, nWidth);
}

void SetVectorBlend(bool bOn) { s_bVector.store(bOn, std::memory_order_relaxed); }

} // namespace kw_slide

void SlideBlendRow(int32_t nType, float t, const uint32_t* pA, const uint32_t* pB, uint32_t* pDst, int32_t nWidth)
{
    if (kw_slide::s_bVector.load(std::memory_order_relaxed)) kw_slide::SlideBlendRowVector(nType, t, pA, pB, pDst, nWidth);
    else kw_slide::SlideBlendRowScalar(nType, t, pA, pB, pDst, nWidth);
}

#endif  // HWY_ONCE
