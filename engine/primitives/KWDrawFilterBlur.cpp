// The blur stage of CKWDrawFilter. The defined form pads the picture by the
// radii, runs a horizontal and a vertical pass over the padded buffer and
// copies the inside back. Here the padding is implicit (outside counts as
// zero) and the two passes stream row by row through a ring of the 2b + 1
// horizontal results the vertical pass needs, writing each finished row
// back in place: no frame-sized work buffer, same results.
//
// Sums are taken in float while they stay below 2^24 (every value is then
// an exact integer, and float vectorises best), else in double; each
// rounded average is then an exact integer quotient, found through a
// reciprocal and checked both ways. From a radius on
// where the taps of the weighted sum cost more than running sums do, the
// running sums of KWDrawFilterRunning.cpp take over: the same bytes at a
// cost that no longer grows with the radius.

#include "engine/primitives/KWDrawFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/primitives/KWDrawFilterRunning.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"

// The inner step of both passes and the colour averages are written once
// against Highway's portable vectors, built for every target and chosen at
// the first call. Products and sums are exact integers held in float or
// double, so a target with fused multiply-add gives the same bits (and the
// build keeps the compiler from fusing anyway).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/primitives/KWDrawFilterBlur.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace kw_blur {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The kernels that take it are flattened: left to itself the compiler calls
// the per-vector body out of line, once a vector.
//
// fnLanes(d, x) over x from nFrom to n: whole vectors, then vectors of
// four lanes, then single lanes. Every lane does the same arithmetic
// whatever the vector's width; the windows of typed characters are narrow,
// so their rows end in many lanes beside whole vectors.
template <typename T, class F>
HWY_INLINE void ForLanes(size_t nFrom, size_t n, F&& fnLanes)
{
    const hn::ScalableTag<T> d;
    const hn::CappedTag<T, 4> d4;
    const hn::CappedTag<T, 1> d1;
    const size_t N = hn::Lanes(d), N4 = hn::Lanes(d4);
    size_t x = nFrom;
    for (; x + N <= n; x += N) fnLanes(d, x);
    if (N4 > 1 && N4 < N)
        for (; x + N4 <= n; x += N4) fnLanes(d4, x);
    for (; x < n; ++x) fnLanes(d1, x);
}

// acc[x] = Σk w[k] × in[k][x], the taps in order, each sum held in a
// register until it is complete: four vectors at a time to hide the latency
// of the adds, then single vectors, then single lanes.
template <typename T>
HWY_INLINE void WeightedSumT(T* HWY_RESTRICT pAcc, const T* const* ppIn, const T* pW, size_t nTaps, size_t n)
{
    const hn::ScalableTag<T> d;
    const size_t N = hn::Lanes(d);
    size_t x = 0;
    for (; x + 4 * N <= n; x += 4 * N) {
        auto a0 = hn::Zero(d), a1 = hn::Zero(d), a2 = hn::Zero(d), a3 = hn::Zero(d);
        for (size_t k = 0; k < nTaps; ++k) {
            const auto w = hn::Set(d, pW[k]);
            const T* pIn = ppIn[k] + x;
            a0 = hn::Add(a0, hn::Mul(w, hn::LoadU(d, pIn)));
            a1 = hn::Add(a1, hn::Mul(w, hn::LoadU(d, pIn + N)));
            a2 = hn::Add(a2, hn::Mul(w, hn::LoadU(d, pIn + 2 * N)));
            a3 = hn::Add(a3, hn::Mul(w, hn::LoadU(d, pIn + 3 * N)));
        }
        hn::StoreU(a0, d, pAcc + x);
        hn::StoreU(a1, d, pAcc + x + N);
        hn::StoreU(a2, d, pAcc + x + 2 * N);
        hn::StoreU(a3, d, pAcc + x + 3 * N);
    }
    ForLanes<T>(x, n, [&](auto dd, size_t at) {
        auto acc = hn::Zero(dd);
        for (size_t k = 0; k < nTaps; ++k) acc = hn::Add(acc, hn::Mul(hn::Set(dd, pW[k]), hn::LoadU(dd, ppIn[k] + at)));
        hn::StoreU(acc, dd, pAcc + at);
    });
}

HWY_FLATTEN void WeightedSumF(float* HWY_RESTRICT pAcc, const float* const* ppIn, const float* pW, size_t nTaps, size_t n)
{
    WeightedSumT(pAcc, ppIn, pW, nTaps, n);
}
HWY_FLATTEN void WeightedSumD(double* HWY_RESTRICT pAcc, const double* const* ppIn, const double* pW, size_t nTaps, size_t n)
{
    WeightedSumT(pAcc, ppIn, pW, nTaps, n);
}

// Bytes to floats.
HWY_FLATTEN void BytesToF(float* HWY_RESTRICT pOut, const uint8_t* HWY_RESTRICT pIn, size_t n)
{
    ForLanes<float>(0, n, [&](auto dd, size_t x) {
        const hn::Rebind<int32_t, decltype(dd)> di;
        const hn::Rebind<uint8_t, decltype(dd)> d8;
        hn::StoreU(hn::ConvertTo(dd, hn::PromoteTo(di, hn::LoadU(d8, pIn + x))), dd, pOut + x);
    });
}

// The planes of a row of pixels, as CPlanes::Split.
HWY_FLATTEN void SplitF(const uint32_t* HWY_RESTRICT pPx, float* const* ppPlanes, size_t n)
{
    ForLanes<float>(0, n, [&](auto dd, size_t x) {
        const hn::Rebind<uint32_t, decltype(dd)> du;
        const hn::Rebind<int32_t, decltype(dd)> di;
        const auto kFF = hn::Set(du, 0xFF);
        const auto q = hn::LoadU(du, pPx + x);
        const auto al = hn::ShiftRight<24>(q);
        const auto vis = hn::RebindMask(dd, hn::Ne(al, hn::Zero(du)));
        auto plane = [&](auto c) { return hn::ConvertTo(dd, hn::BitCast(di, c)); };
        hn::StoreU(plane(al), dd, ppPlanes[0] + x);
        hn::StoreU(hn::IfThenElseZero(vis, plane(hn::And(hn::ShiftRight<16>(q), kFF))), dd, ppPlanes[1] + x);
        hn::StoreU(hn::IfThenElseZero(vis, plane(hn::And(hn::ShiftRight<8>(q), kFF))), dd, ppPlanes[2] + x);
        hn::StoreU(hn::IfThenElseZero(vis, plane(hn::And(q, kFF))), dd, ppPlanes[3] + x);
        hn::StoreU(hn::IfThenElseZero(vis, hn::Set(dd, 1.0f)), dd, ppPlanes[4] + x);
    });
}

// floor(n / d), at most 255 (0 in the lanes of mNone), for exact integers
// n >= 0 and d >= 1 with d × 256 within the type's exact integers (the
// choice of float or double sees to that), through inv, the rounded
// reciprocal of d: no division a lane. n × inv is within far less than 1
// of n / d, so its floor is the quotient or one off it, and one step each
// way puts it right; the products q × d are exact integers, as q is at
// most 256 (and where q + 1 is 257 the quotient is past 255 either way).
template <class D>
HWY_INLINE hn::Vec<hn::Rebind<uint32_t, D>> Average(D d, hn::Vec<D> n, hn::Vec<D> div, hn::Vec<D> inv,
                                                    hn::Mask<D> mNone)
{
    using T = hn::TFromD<D>;
    const hn::Rebind<int32_t, D> di;
    const auto one = hn::Set(d, T(1));
    auto q = hn::Floor(hn::Mul(n, inv));
    q = hn::IfThenElse(hn::Gt(hn::Mul(q, div), n), hn::Sub(q, one), q);
    q = hn::IfThenElse(hn::Le(hn::Mul(hn::Add(q, one), div), n), hn::Add(q, one), q);
    q = hn::IfThenZeroElse(mNone, hn::Min(q, hn::Set(d, T(255))));
    if constexpr (sizeof(T) == 4) return hn::BitCast(hn::Rebind<uint32_t, D>(), hn::ConvertTo(di, q));
    else return hn::BitCast(hn::Rebind<uint32_t, D>(), hn::DemoteTo(di, q));
}

// A pixel from the summed planes of its row: alpha, the colours of the
// visible pixels (red, green, blue) and the visible weight. Alpha averages
// over every weight, so transparent pixels count as 0; colours over the
// visible weights only, so soft edges keep their hue. Both round half up.
template <class D, class V = hn::Vec<D>, typename T = hn::TFromD<D>>
HWY_INLINE void StoreColorVec(D d, DWORD* pOut, V vAl, V vR, V vG, V vB, V vis, T total)
{
    const hn::Rebind<uint32_t, D> du;
    const auto none = hn::Eq(vis, hn::Zero(d));
    const auto div = hn::Max(vis, hn::Set(d, T(1)));   // no 0 / 0 in the lanes set to 0
    const auto half = hn::Floor(hn::Mul(vis, hn::Set(d, T(0.5))));
    const auto totalHalf = hn::Set(d, std::floor(total * T(0.5)));
    const auto al = Average(d, hn::Add(vAl, totalHalf), hn::Set(d, total), hn::Set(d, T(1) / total), none);
    hn::Vec<decltype(du)> r, g, b;
    if constexpr (sizeof(T) == 4) {
        // In float every divisor is below 2^17 (the total times 256 is an
        // exact integer), so the correctly rounded quotient of two exact
        // integers never reaches the next integer: its floor is the
        // integer quotient itself.
        const hn::Rebind<int32_t, D> di;
        const auto quotient = [&](V n) {
            const auto q = hn::IfThenZeroElse(none, hn::Min(hn::Floor(hn::Div(n, div)), hn::Set(d, T(255))));
            return hn::BitCast(du, hn::ConvertTo(di, q));
        };
        r = quotient(hn::Add(vR, half));
        g = quotient(hn::Add(vG, half));
        b = quotient(hn::Add(vB, half));
    } else {
        // One reciprocal a pixel for its three colours; the total's is the
        // same for every pixel.
        const auto inv = hn::Div(hn::Set(d, T(1)), div);
        r = Average(d, hn::Add(vR, half), div, inv, none);
        g = Average(d, hn::Add(vG, half), div, inv, none);
        b = Average(d, hn::Add(vB, half), div, inv, none);
    }
    const auto px = hn::Or(hn::Or(hn::ShiftLeft<24>(al), hn::ShiftLeft<16>(r)), hn::Or(hn::ShiftLeft<8>(g), b));
    hn::StoreU(px, du, pOut);
}

template <class D, typename T>
HWY_INLINE void StoreColorLanes(D d, DWORD* pOut, const T* const* ppPlanes, T total, size_t x)
{
    StoreColorVec(d, pOut + x, hn::LoadU(d, ppPlanes[0] + x), hn::LoadU(d, ppPlanes[1] + x),
                  hn::LoadU(d, ppPlanes[2] + x), hn::LoadU(d, ppPlanes[3] + x), hn::LoadU(d, ppPlanes[4] + x), total);
}

template <typename T>
HWY_INLINE void StoreColorT(DWORD* pOut, const T* const* ppPlanes, T total, size_t n)
{
    ForLanes<T>(0, n, [&](auto d, size_t x) { StoreColorLanes(d, pOut, ppPlanes, total, x); });
}

HWY_FLATTEN void StoreColorF(DWORD* pOut, const float* const* ppPlanes, float total, size_t n)
{
    StoreColorT(pOut, ppPlanes, total, n);
}
HWY_FLATTEN void StoreColorD(DWORD* pOut, const double* const* ppPlanes, double total, size_t n)
{
    StoreColorT(pOut, ppPlanes, total, n);
}

// The rounded average of the coverage, half up, at most 255, for sums
// whose totals keep Average exact: float sums of the weighted form, double
// sums of the running sums.
template <typename T>
HWY_INLINE void StoreGrayT(uint8_t* HWY_RESTRICT pOut, const T* HWY_RESTRICT pAcc, T total, size_t n)
{
    ForLanes<T>(0, n, [&](auto dd, size_t x) {
        const hn::Rebind<int32_t, decltype(dd)> di;
        const hn::Rebind<uint8_t, decltype(dd)> d8;
        const auto half = hn::Set(dd, std::floor(total * T(0.5)));
        const auto q = Average(dd, hn::Add(hn::LoadU(dd, pAcc + x), half), hn::Set(dd, total),
                               hn::Set(dd, T(1) / total), hn::FirstN(dd, 0));
        hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di, q)), d8, pOut + x);
    });
}

HWY_FLATTEN void StoreGrayF(uint8_t* HWY_RESTRICT pOut, const float* HWY_RESTRICT pAcc, float total, size_t n)
{
    StoreGrayT(pOut, pAcc, total, n);
}
HWY_FLATTEN void StoreGrayD(uint8_t* HWY_RESTRICT pOut, const double* HWY_RESTRICT pAcc, double total, size_t n)
{
    StoreGrayT(pOut, pAcc, total, n);
}

// 32-bit integers to the sums' type.
template <class D, class VI>
HWY_INLINE hn::Vec<D> ToSum(D d, VI v)
{
    if constexpr (sizeof(hn::TFromD<D>) == 4) return hn::ConvertTo(d, v);
    else return hn::PromoteTo(d, v);
}

// One step of the running sums (KWDrawFilterRunning.cpp) over a row of
// columns: for each plane y += b, b += a, a += the third difference of its
// four rows. The accumulators hold P planes of n columns each, a, then b,
// then y; the rows are coverage bytes (one plane) or pixels (five: alpha,
// red, green and blue where visible, visibility), as the blur sums them.
// The third difference is taken in 32-bit integers, where it is exact
// (255 times the largest c is far inside them), and converted once: the
// sums' type holds it exactly too, so the sums are the ones the
// difference taken in that type gives.
template <class D, class VI, typename T = hn::TFromD<D>>
HWY_INLINE void StepPlane(D d, T* HWY_RESTRICT pA, T* HWY_RESTRICT pB, T* HWY_RESTRICT pY, size_t x, VI vNew, VI v2,
                          VI v1, VI vOld, VI c)
{
    const auto a = hn::LoadU(d, pA + x);
    const auto b = hn::LoadU(d, pB + x);
    hn::StoreU(hn::Add(hn::LoadU(d, pY + x), b), d, pY + x);
    hn::StoreU(hn::Add(b, a), d, pB + x);
    const auto delta = hn::Add(hn::Sub(vNew, vOld), hn::Mul(c, hn::Sub(v1, v2)));
    hn::StoreU(hn::Add(a, ToSum(d, delta)), d, pA + x);
}

template <typename T>
HWY_INLINE void RunStepGrayT(T* HWY_RESTRICT pAcc, size_t n, const uint8_t* pNew, const uint8_t* p2, const uint8_t* p1,
                             const uint8_t* pOld, T c)
{
    ForLanes<T>(0, n, [&](auto dd, size_t x) {
        const hn::Rebind<int32_t, decltype(dd)> di;
        const hn::Rebind<uint8_t, decltype(dd)> d8;
        auto widen = [&](const uint8_t* p) { return hn::PromoteTo(di, hn::LoadU(d8, p + x)); };
        StepPlane(dd, pAcc, pAcc + n, pAcc + 2 * n, x, widen(pNew), widen(p2), widen(p1), widen(pOld),
                  hn::Set(di, int32_t(c)));
    });
}

template <typename T>
HWY_INLINE void RunStepColorT(T* HWY_RESTRICT pAcc, size_t n, const uint32_t* pNew, const uint32_t* p2,
                              const uint32_t* p1, const uint32_t* pOld, T c)
{
    ForLanes<T>(0, n, [&](auto dd, size_t x) {
        const hn::Rebind<int32_t, decltype(dd)> di;
        const hn::Rebind<uint32_t, decltype(dd)> du;
        const auto kFF = hn::Set(du, 0xFF);
        const auto one = hn::Set(du, 1);
        const auto vc = hn::Set(di, int32_t(c));
        const decltype(hn::LoadU(du, pNew)) q[4] = {hn::LoadU(du, pNew + x), hn::LoadU(du, p2 + x),
                                                    hn::LoadU(du, p1 + x), hn::LoadU(du, pOld + x)};
        auto plane = [&](int k, int i) {
            const auto al = hn::ShiftRight<24>(q[i]);
            const auto vis = hn::Ne(al, hn::Zero(du));
            switch (k) {
            case 0: return hn::BitCast(di, al);
            case 1: return hn::BitCast(di, hn::IfThenElseZero(vis, hn::And(hn::ShiftRight<16>(q[i]), kFF)));
            case 2: return hn::BitCast(di, hn::IfThenElseZero(vis, hn::And(hn::ShiftRight<8>(q[i]), kFF)));
            case 3: return hn::BitCast(di, hn::IfThenElseZero(vis, hn::And(q[i], kFF)));
            default: return hn::BitCast(di, hn::IfThenElseZero(vis, one));
            }
        };
        for (int k = 0; k < 5; ++k) {
            const size_t at = size_t(k) * n;
            StepPlane(dd, pAcc + at, pAcc + 5 * n + at, pAcc + 10 * n + at, x, plane(k, 0), plane(k, 1), plane(k, 2),
                      plane(k, 3), vc);
        }
    });
}

HWY_FLATTEN void RunStepGray(double* HWY_RESTRICT pAcc, size_t n, const uint8_t* pNew, const uint8_t* p2, const uint8_t* p1,
                 const uint8_t* pOld, double c)
{
    RunStepGrayT(pAcc, n, pNew, p2, p1, pOld, c);
}
HWY_FLATTEN void RunStepGrayF(float* HWY_RESTRICT pAcc, size_t n, const uint8_t* pNew, const uint8_t* p2, const uint8_t* p1,
                  const uint8_t* pOld, float c)
{
    RunStepGrayT(pAcc, n, pNew, p2, p1, pOld, c);
}
HWY_FLATTEN void RunStepColor(double* HWY_RESTRICT pAcc, size_t n, const uint32_t* pNew, const uint32_t* p2, const uint32_t* p1,
                  const uint32_t* pOld, double c)
{
    RunStepColorT(pAcc, n, pNew, p2, p1, pOld, c);
}
HWY_FLATTEN void RunStepColorF(float* HWY_RESTRICT pAcc, size_t n, const uint32_t* pNew, const uint32_t* p2, const uint32_t* p1,
                   const uint32_t* pOld, float c)
{
    RunStepColorT(pAcc, n, pNew, p2, p1, pOld, c);
}

// The running sums of a strip of columns one vector wide, down all H rows
// of it in place, nStride pixels apart: the steps and averages of
// RunStepColorT and StoreColorLanes in the same order, with the fifteen
// sums of the strip held in registers from the first row to the last
// instead of going through memory at every row. The rows the output has
// already replaced are read back from pRing (min(r + 2, H) rows of one
// vector). Only rows [nFrom, nTo) are written; the sums still start at the
// top. Returns the columns done: whole vectors only, the rest left to the
// caller.
template <class D>
HWY_INLINE void RunColumnsColorT(D d, uint32_t* HWY_RESTRICT p, size_t nStride, int H, int r, hn::TFromD<D> total,
                                 uint32_t* HWY_RESTRICT pRing, int nFrom, int nTo)
{
    using T = hn::TFromD<D>;
    const hn::Rebind<int32_t, D> di;
    const hn::Rebind<uint32_t, D> du;
    using VU = hn::Vec<decltype(du)>;
    using VI = hn::Vec<decltype(di)>;
    const size_t N = hn::Lanes(d);
    const auto kFF = hn::Set(du, 0xFF);
    const auto one = hn::Set(du, 1);
    const auto vc = hn::Set(di, int32_t(2 * r + 3));
    const int nRing = std::min(r + 2, H);
    int nWritten = nFrom;   // rows [nFrom, nWritten) hold output
    const auto row = [&](int j) -> VU {
        if (j < 0 || j >= H) return hn::Zero(du);
        if (j >= nFrom && j < nWritten) return hn::LoadU(du, pRing + size_t(j % nRing) * N);
        return hn::LoadU(du, p + nStride * size_t(j));
    };
    const auto plane = [&](int k, VU q) -> VI {
        const auto al = hn::ShiftRight<24>(q);
        const auto vis = hn::Ne(al, hn::Zero(du));
        switch (k) {
        case 0: return hn::BitCast(di, al);
        case 1: return hn::BitCast(di, hn::IfThenElseZero(vis, hn::And(hn::ShiftRight<16>(q), kFF)));
        case 2: return hn::BitCast(di, hn::IfThenElseZero(vis, hn::And(hn::ShiftRight<8>(q), kFF)));
        case 3: return hn::BitCast(di, hn::IfThenElseZero(vis, hn::And(q, kFF)));
        default: return hn::BitCast(di, hn::IfThenElseZero(vis, one));
        }
    };
    hn::Vec<D> a[5], b[5], y[5];
#pragma GCC unroll 5
    for (int k = 0; k < 5; ++k) a[k] = b[k] = y[k] = hn::Zero(d);
    for (int x = -r - 3; x < nTo - 1; ++x) {
        const VU qNew = row(x + r + 3), q2 = row(x + 2), q1 = row(x + 1), qOld = row(x - r);
#pragma GCC unroll 5
        for (int k = 0; k < 5; ++k) {
            y[k] = hn::Add(y[k], b[k]);
            b[k] = hn::Add(b[k], a[k]);
            const auto delta =
                hn::Add(hn::Sub(plane(k, qNew), plane(k, qOld)), hn::Mul(vc, hn::Sub(plane(k, q1), plane(k, q2))));
            a[k] = hn::Add(a[k], hn::ConvertTo(d, delta));
        }
        const int nOut = x + 1;
        if (nOut < nFrom) continue;
        uint32_t* pRow = p + nStride * size_t(nOut);
        hn::StoreU(hn::LoadU(du, pRow), du, pRing + size_t(nOut % nRing) * N);
        nWritten = nOut + 1;
        StoreColorVec(d, pRow, y[0], y[1], y[2], y[3], y[4], T(total));
    }
}

HWY_FLATTEN size_t RunColumnsColorF(uint32_t* p, size_t nStride, size_t nCols, int H, int r, float total,
                                    uint32_t* pRing, int nFrom, int nTo)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    size_t x = 0;
    for (; x + N <= nCols; x += N) RunColumnsColorT(d, p + x, nStride, H, r, total, pRing, nFrom, nTo);
    return x;
}

// The same for coverage bytes: one plane, three sums a strip, the average
// StoreGrayT takes.
template <class D>
HWY_INLINE void RunColumnsGrayT(D d, uint8_t* HWY_RESTRICT p, size_t nStride, int H, int r, hn::TFromD<D> total,
                                uint8_t* HWY_RESTRICT pRing, int nFrom, int nTo)
{
    using T = hn::TFromD<D>;
    const hn::Rebind<int32_t, D> di;
    const hn::Rebind<uint8_t, D> d8;
    using VI = hn::Vec<decltype(di)>;
    const size_t N = hn::Lanes(d);
    const auto vc = hn::Set(di, int32_t(2 * r + 3));
    const auto half = hn::Set(d, std::floor(total * T(0.5)));
    const int nRing = std::min(r + 2, H);
    int nWritten = nFrom;   // rows [nFrom, nWritten) hold output
    const auto row = [&](int j) -> VI {
        if (j < 0 || j >= H) return hn::Zero(di);
        if (j >= nFrom && j < nWritten) return hn::PromoteTo(di, hn::LoadU(d8, pRing + size_t(j % nRing) * N));
        return hn::PromoteTo(di, hn::LoadU(d8, p + nStride * size_t(j)));
    };
    auto a = hn::Zero(d), b = hn::Zero(d), y = hn::Zero(d);
    for (int x = -r - 3; x < nTo - 1; ++x) {
        const VI vNew = row(x + r + 3), v2 = row(x + 2), v1 = row(x + 1), vOld = row(x - r);
        y = hn::Add(y, b);
        b = hn::Add(b, a);
        a = hn::Add(a, hn::ConvertTo(d, hn::Add(hn::Sub(vNew, vOld), hn::Mul(vc, hn::Sub(v1, v2)))));
        const int nOut = x + 1;
        if (nOut < nFrom) continue;
        uint8_t* pRow = p + nStride * size_t(nOut);
        hn::StoreU(hn::LoadU(d8, pRow), d8, pRing + size_t(nOut % nRing) * N);
        nWritten = nOut + 1;
        const auto q = Average(d, hn::Add(y, half), hn::Set(d, total), hn::Set(d, T(1) / total), hn::FirstN(d, 0));
        hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di, q)), d8, pRow);
    }
}

HWY_FLATTEN size_t RunColumnsGrayF(uint8_t* p, size_t nStride, size_t nCols, int H, int r, float total,
                                   uint8_t* pRing, int nFrom, int nTo)
{
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    size_t x = 0;
    for (; x + N <= nCols; x += N) RunColumnsGrayT(d, p + x, nStride, H, r, total, pRing, nFrom, nTo);
    return x;
}

size_t ColumnsLanes() { return hn::Lanes(hn::ScalableTag<float>()); }

// The picture turned on its side, column x of the source becoming row x:
// the horizontal pass of the running sums is the vertical one over it.
// Square blocks of one 128-bit vector a row (16 bytes, or 4 pixels) turn
// by interleaving: each round pairs row i with row i + L/2 and interleaves
// them, which moves one bit of the column index into the row index and
// one back; log2 L rounds give the block turned. The edges beyond whole
// blocks go element by element.
template <typename T>
HWY_INLINE void TransposeT(const T* HWY_RESTRICT pSrc, size_t nSrcStride, size_t W, size_t H, T* HWY_RESTRICT pDst,
                           size_t nDstStride)
{
    size_t nW = 0, nH = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::Full128<T> d;
    constexpr size_t L = 16 / sizeof(T);
    nW = W / L * L;
    nH = H / L * L;
    // Bands of 64 source columns, so that the destination rows a band
    // writes stay in the first-level cache while the band goes down.
    constexpr size_t kBand = 64;
    for (size_t xb = 0; xb < nW; xb += kBand)
    for (size_t y0 = 0; y0 < nH; y0 += L)
        for (size_t x0 = xb; x0 < std::min(nW, xb + kBand); x0 += L) {
            hn::Vec<decltype(d)> v[L], u[L];
            for (size_t i = 0; i < L; ++i) v[i] = hn::LoadU(d, pSrc + nSrcStride * (y0 + i) + x0);
            for (size_t nRound = L; nRound > 1; nRound /= 2) {
                for (size_t i = 0; i < L / 2; ++i) {
                    u[2 * i] = hn::InterleaveLower(d, v[i], v[i + L / 2]);
                    u[2 * i + 1] = hn::InterleaveUpper(d, v[i], v[i + L / 2]);
                }
                for (size_t i = 0; i < L; ++i) v[i] = u[i];
            }
            for (size_t i = 0; i < L; ++i) hn::StoreU(v[i], d, pDst + nDstStride * (x0 + i) + y0);
        }
#endif
    // The right edge over the whole height, then the bottom edge.
    for (size_t y = 0; y < H; ++y)
        for (size_t x = nW; x < W; ++x) pDst[nDstStride * x + y] = pSrc[nSrcStride * y + x];
    for (size_t y = nH; y < H; ++y)
        for (size_t x = 0; x < nW; ++x) pDst[nDstStride * x + y] = pSrc[nSrcStride * y + x];
}

HWY_FLATTEN void TransposeBytes(const uint8_t* pSrc, size_t nSrcStride, size_t W, size_t H, uint8_t* pDst,
                                size_t nDstStride)
{
    TransposeT(pSrc, nSrcStride, W, H, pDst, nDstStride);
}
HWY_FLATTEN void TransposeWords(const uint32_t* pSrc, size_t nSrcStride, size_t W, size_t H, uint32_t* pDst,
                                size_t nDstStride)
{
    TransposeT(pSrc, nSrcStride, W, H, pDst, nDstStride);
}

}  // namespace HWY_NAMESPACE
}  // namespace kw_blur
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace kw_blur {
HWY_EXPORT(WeightedSumF);
HWY_EXPORT(WeightedSumD);
HWY_EXPORT(BytesToF);
HWY_EXPORT(SplitF);
HWY_EXPORT(StoreGrayF);
HWY_EXPORT(StoreColorF);
HWY_EXPORT(StoreColorD);
HWY_EXPORT(StoreGrayD);
HWY_EXPORT(RunStepGray);
HWY_EXPORT(RunStepColor);
HWY_EXPORT(RunStepGrayF);
HWY_EXPORT(RunStepColorF);
HWY_EXPORT(RunColumnsColorF);
HWY_EXPORT(RunColumnsGrayF);
HWY_EXPORT(ColumnsLanes);
HWY_EXPORT(TransposeBytes);
HWY_EXPORT(TransposeWords);
}  // namespace kw_blur

namespace kw_blur_running {

void StepGray(double* pAcc, size_t n, const BYTE* pNew, const BYTE* p2, const BYTE* p1, const BYTE* pOld, double c)
{
    HWY_DYNAMIC_DISPATCH(kw_blur::RunStepGray)(pAcc, n, pNew, p2, p1, pOld, c);
}

void StepColor(double* pAcc, size_t n, const DWORD* pNew, const DWORD* p2, const DWORD* p1, const DWORD* pOld,
               double c)
{
    HWY_DYNAMIC_DISPATCH(kw_blur::RunStepColor)(pAcc, n, pNew, p2, p1, pOld, c);
}

void StepGray(float* pAcc, size_t n, const BYTE* pNew, const BYTE* p2, const BYTE* p1, const BYTE* pOld, float c)
{
    HWY_DYNAMIC_DISPATCH(kw_blur::RunStepGrayF)(pAcc, n, pNew, p2, p1, pOld, c);
}

void StepColor(float* pAcc, size_t n, const DWORD* pNew, const DWORD* p2, const DWORD* p1, const DWORD* pOld, float c)
{
    HWY_DYNAMIC_DISPATCH(kw_blur::RunStepColorF)(pAcc, n, pNew, p2, p1, pOld, c);
}

size_t ColumnsColor(DWORD* p, size_t nStride, size_t nCols, int H, int r, float total, DWORD* pRing, int nFrom,
                    int nTo)
{
    return HWY_DYNAMIC_DISPATCH(kw_blur::RunColumnsColorF)(p, nStride, nCols, H, r, total, pRing, nFrom, nTo);
}

size_t ColumnsGray(BYTE* p, size_t nStride, size_t nCols, int H, int r, float total, BYTE* pRing, int nFrom, int nTo)
{
    return HWY_DYNAMIC_DISPATCH(kw_blur::RunColumnsGrayF)(p, nStride, nCols, H, r, total, pRing, nFrom, nTo);
}

size_t ColumnsColorLanes() { return HWY_DYNAMIC_DISPATCH(kw_blur::ColumnsLanes)(); }

void Transpose(const BYTE* pSrc, size_t nSrcStride, int W, int H, BYTE* pDst, size_t nDstStride)
{
    HWY_DYNAMIC_DISPATCH(kw_blur::TransposeBytes)(pSrc, nSrcStride, size_t(W), size_t(H), pDst, nDstStride);
}

void Transpose(const DWORD* pSrc, size_t nSrcStride, int W, int H, DWORD* pDst, size_t nDstStride)
{
    HWY_DYNAMIC_DISPATCH(kw_blur::TransposeWords)(pSrc, nSrcStride, size_t(W), size_t(H), pDst, nDstStride);
}

void StoreGray(BYTE* pOut, const double* pSums, double total, size_t n)
{
    HWY_DYNAMIC_DISPATCH(kw_blur::StoreGrayD)(pOut, pSums, total, n);
}

void StoreGray(BYTE* pOut, const float* pSums, float total, size_t n)
{
    HWY_DYNAMIC_DISPATCH(kw_blur::StoreGrayF)(pOut, pSums, total, n);
}

void StoreColor(DWORD* pOut, const double* pSums, double total, size_t n)
{
    const double* const apPlanes[5] = {pSums, pSums + n, pSums + 2 * n, pSums + 3 * n, pSums + 4 * n};
    HWY_DYNAMIC_DISPATCH(kw_blur::StoreColorD)(pOut, apPlanes, total, n);
}

void StoreColor(DWORD* pOut, const float* pSums, float total, size_t n)
{
    const float* const apPlanes[5] = {pSums, pSums + n, pSums + 2 * n, pSums + 3 * n, pSums + 4 * n};
    HWY_DYNAMIC_DISPATCH(kw_blur::StoreColorF)(pOut, apPlanes, total, n);
}

} // namespace kw_blur_running

namespace {

bool HasData(const CKWGrayBitmap* p) { return p && p->m_pData && p->m_nWidth > 0 && p->m_nHeight > 0; }
bool HasData(const CKWFrameBuffer* p) { return p && !p->IsBuffer() && p->GetWidth() > 0 && p->GetHeight() > 0; }

// floor(n / d) for an integer n held exactly, through the reciprocal and a
// one-step correction of its rounding.
inline uint64_t DivFloor(uint64_t n, uint64_t d, double dInv)
{
    uint64_t q = static_cast<uint64_t>(static_cast<double>(n) * dInv);
    if (q * d > n) --q;
    else if ((q + 1) * d <= n) ++q;
    return q;
}

template <typename T>
struct CKernel {
    explicit CKernel(int r)
    {
        int64_t nTotal = 0;
        for (int64_t x : CKWDrawFilter::CalcWeight(2 * r + 1, nTotal, 0)) w.push_back(static_cast<T>(x));
        total = uint64_t(nTotal);
        inv = 1.0 / double(total);
    }
    std::vector<T> w;
    uint64_t total;
    double inv;
};

// acc[x] = Σk w[k] × in[k][x] over the taps given: the inner step of both
// passes.
inline void WeightedSum(float* pAcc, const float* const* ppIn, const float* pW, size_t nTaps, int n)
{
    HWY_DYNAMIC_DISPATCH(kw_blur::WeightedSumF)(pAcc, ppIn, pW, nTaps, size_t(n));
}
inline void WeightedSum(double* pAcc, const double* const* ppIn, const double* pW, size_t nTaps, int n)
{
    HWY_DYNAMIC_DISPATCH(kw_blur::WeightedSumD)(pAcc, ppIn, pW, nTaps, size_t(n));
}

// acc[x] = Σk w[k] × in[x + k] over one padded row. Taps that can only
// meet the zero padding (radii wider than the row) are skipped.
template <typename T>
void Convolve(T* pAcc, int nOut, const T* pIn, int nRadius, const std::vector<T>& w)
{
    const int kFirst = std::max(0, nRadius - nOut + 1), kLast = std::min(2 * nRadius, nRadius + nOut - 1);
    std::vector<const T*> apIn;
    for (int k = kFirst; k <= kLast; ++k) apIn.push_back(pIn + k);
    WeightedSum(pAcc, apIn.data(), w.data() + kFirst, apIn.size(), nOut);
}

// The rounded average of the coverage, half up, at most 255.
template <typename T>
void StoreGray(BYTE* pOut, const T* pAcc, int n, const CKernel<T>& k)
{
    if constexpr (sizeof(T) == 4) {
        HWY_DYNAMIC_DISPATCH(kw_blur::StoreGrayF)(pOut, pAcc, T(k.total), size_t(n));
    } else {
        const uint64_t nHalf = k.total / 2;
        for (int x = 0; x < n; ++x)
            pOut[x] = BYTE(std::min<uint64_t>(255, DivFloor(uint64_t(pAcc[x]) + nHalf, k.total, k.inv)));
    }
}

// Bytes to the sums' type.
template <typename T>
void Widen(T* pOut, const BYTE* pIn, int n)
{
    if constexpr (sizeof(T) == 4) HWY_DYNAMIC_DISPATCH(kw_blur::BytesToF)(pOut, pIn, size_t(n));
    else for (int x = 0; x < n; ++x) pOut[x] = T(pIn[x]);
}

// From this radius on a pass costs less by running sums than by the taps
// of the weighted sum.
constexpr int kRunningRadius = 8;

bool Running(int a, int b) { return std::max(a, b) >= kRunningRadius; }

// Whether float sums stay exact for these radii.
bool FloatExact(int a, int b)
{
    int64_t ta = 0, tb = 0;
    CKWDrawFilter::CalcWeight(2 * a + 1, ta, 0);
    CKWDrawFilter::CalcWeight(2 * b + 1, tb, 0);
    return std::max(ta, tb) * 256 < (int64_t(1) << 24);
}

template <typename T>
void BlurGray(BYTE* p, size_t nStride, int W, int H, int a, int b)
{
    const CKernel<T> ka(a), kb(b);
    std::vector<T> row(size_t(W) + 2 * size_t(a), T(0)), acc(static_cast<size_t>(W));
    std::vector<BYTE> inter(static_cast<size_t>(W));
    auto horizontal = [&](int y) {
        const BYTE* src = p + nStride * y;
        if (a == 0) {
            std::memcpy(inter.data(), src, size_t(W));
            return;
        }
        Widen(row.data() + a, src, W);
        Convolve(acc.data(), W, row.data(), a, ka.w);
        StoreGray(inter.data(), acc.data(), W, ka);
    };
    if (b == 0) {
        for (int y = 0; y < H; ++y) {
            horizontal(y);
            std::memcpy(p + nStride * y, inter.data(), size_t(W));
        }
        return;
    }
    // The window holds at most H rows of the picture at once; rows
    // outside it are zero and never stored.
    const int nRing = std::min(2 * b + 1, H);
    std::vector<T> ring(size_t(nRing) * W);
    std::vector<const T*> apIn;
    std::vector<T> aW;
    int nDone = 0;
    for (int y = 0; y < H; ++y) {
        // Row y + b is read before any row at or below y is rewritten.
        for (; nDone < H && nDone <= y + b; ++nDone) {
            horizontal(nDone);
            Widen(&ring[size_t(nDone % nRing) * W], inter.data(), W);
        }
        // Rows outside the picture are zero and add nothing.
        apIn.clear();
        aW.clear();
        for (int k = 0; k <= 2 * b; ++k) {
            const int yy = y - b + k;
            if (yy < 0 || yy >= H) continue;
            apIn.push_back(&ring[size_t(yy % nRing) * W]);
            aW.push_back(kb.w[size_t(k)]);
        }
        WeightedSum(acc.data(), apIn.data(), aW.data(), apIn.size(), W);
        StoreGray(p + nStride * y, acc.data(), W, kb);
    }
}

// Planes of one row of pixels: alpha, each colour only where the pixel is
// visible (alpha > 0), and visibility as 0 or 1.
template <typename T>
struct CPlanes {
    CPlanes(size_t nLength, size_t nRows) : n(nLength), v(5 * nLength * nRows, T(0)) {}
    T* Plane(size_t nRow, int c) { return &v[(nRow * 5 + size_t(c)) * n]; }
    void Split(size_t nRow, size_t at, const DWORD* px, int nCount)
    {
        if constexpr (sizeof(T) == 4) {
            float* const apPlanes[5] = {Plane(nRow, 0) + at, Plane(nRow, 1) + at, Plane(nRow, 2) + at,
                                        Plane(nRow, 3) + at, Plane(nRow, 4) + at};
            HWY_DYNAMIC_DISPATCH(kw_blur::SplitF)(px, apPlanes, size_t(nCount));
            return;
        }
        T* pa = Plane(nRow, 0);
        T* pr = Plane(nRow, 1);
        T* pg = Plane(nRow, 2);
        T* pb = Plane(nRow, 3);
        T* pv = Plane(nRow, 4);
        for (int i = 0; i < nCount; ++i) {
            const DWORD q = px[i];
            const bool vis = (q >> 24) != 0;
            pa[at + i] = T(q >> 24);
            pr[at + i] = vis ? T((q >> 16) & 0xFF) : T(0);
            pg[at + i] = vis ? T((q >> 8) & 0xFF) : T(0);
            pb[at + i] = vis ? T(q & 0xFF) : T(0);
            pv[at + i] = vis ? T(1) : T(0);
        }
    }
    size_t n;
    std::vector<T> v;
};

// Each pixel's average from the summed planes of the row.
template <typename T>
void StoreColor(DWORD* pOut, CPlanes<T>& acc, int nCount, const CKernel<T>& k)
{
    const T* const apPlanes[5] = {acc.Plane(0, 0), acc.Plane(0, 1), acc.Plane(0, 2), acc.Plane(0, 3), acc.Plane(0, 4)};
    if constexpr (sizeof(T) == 4) HWY_DYNAMIC_DISPATCH(kw_blur::StoreColorF)(pOut, apPlanes, T(k.total), size_t(nCount));
    else HWY_DYNAMIC_DISPATCH(kw_blur::StoreColorD)(pOut, apPlanes, T(k.total), size_t(nCount));
}

template <typename T>
void BlurColor(DWORD* p, size_t nStride, int W, int H, int a, int b)
{
    const CKernel<T> ka(a), kb(b);
    CPlanes<T> row(size_t(W) + 2 * size_t(a), 1), acc(static_cast<size_t>(W), 1);
    std::vector<DWORD> inter(static_cast<size_t>(W));
    auto horizontal = [&](int y) {
        const DWORD* src = p + nStride * size_t(y);
        if (a == 0) {
            std::memcpy(inter.data(), src, size_t(W) * 4);
            return;
        }
        row.Split(0, size_t(a), src, W);
        for (int c = 0; c < 5; ++c) Convolve(acc.Plane(0, c), W, row.Plane(0, c), a, ka.w);
        StoreColor(inter.data(), acc, W, ka);
    };
    if (b == 0) {
        for (int y = 0; y < H; ++y) {
            horizontal(y);
            std::memcpy(p + nStride * size_t(y), inter.data(), size_t(W) * 4);
        }
        return;
    }
    // The window holds at most H rows of the picture at once; rows
    // outside it are zero and never stored.
    const int nRing = std::min(2 * b + 1, H);
    CPlanes<T> ring(static_cast<size_t>(W), static_cast<size_t>(nRing));
    std::vector<const T*> apIn;
    std::vector<T> aW;
    int nDone = 0;
    for (int y = 0; y < H; ++y) {
        for (; nDone < H && nDone <= y + b; ++nDone) {
            horizontal(nDone);
            ring.Split(size_t(nDone % nRing), 0, inter.data(), W);
        }
        for (int c = 0; c < 5; ++c) {
            apIn.clear();
            aW.clear();
            for (int k = 0; k <= 2 * b; ++k) {
                const int yy = y - b + k;
                if (yy < 0 || yy >= H) continue;
                apIn.push_back(ring.Plane(size_t(yy % nRing), c));
                aW.push_back(kb.w[size_t(k)]);
            }
            WeightedSum(acc.Plane(0, c), apIn.data(), aW.data(), apIn.size(), W);
        }
        StoreColor(p + nStride * size_t(y), acc, W, kb);
    }
}

// The rectangle of the picture that holds anything, grown by the radii and
// cut to the picture (false when all is zero). Outside it every value is 0
// and stays 0, as nothing within its reach is anything else; inside it the
// blur, which counts what lies beyond its edges as 0, gives what the blur
// of the whole picture gives. Captions are mostly empty around the
// characters, and a soft shadow's radius is large, so the work shrinks to
// the part that can change.
// The first and one past the last element of a row that are not zero;
// nFirst == n when all are. Eight bytes at a time: most of a caption's
// rows are empty, or empty far into their edges.
template <typename T>
void NonZero(const T* row, int n, int& nFirst, int& nEnd)
{
    constexpr int kStep = int(8 / sizeof(T));
    const auto zero = [&](int i) {
        uint64_t v;
        std::memcpy(&v, row + i, 8);
        return v == 0;
    };
    int i = 0;
    while (i + kStep <= n && zero(i)) i += kStep;
    while (i < n && row[i] == 0) ++i;
    nFirst = i;
    if (i == n) return;
    int j = n;
    while (j - kStep > i && zero(j - kStep)) j -= kStep;
    while (row[j - 1] == 0) --j;
    nEnd = j;
}

// The rectangle of the picture that holds anything, grown by the radii and
// cut to the picture (false when all is zero). Outside it every value is 0
// and stays 0, as nothing within its reach is anything else; inside it the
// blur, which counts what lies beyond its edges as 0, gives what the blur
// of the whole picture gives. Captions are mostly empty around the
// characters, and a soft shadow's radius is large, so the work shrinks to
// the part that can change.
template <typename T>
bool Touched(const T* p, size_t nStride, int W, int H, int a, int b, int& l, int& t, int& r, int& bt)
{
    int x0 = W, x1 = -1, y0 = -1, y1 = -1;
    for (int y = 0; y < H; ++y) {
        int i = W, j = 0;
        NonZero(p + nStride * size_t(y), W, i, j);
        if (i == W) continue;
        x0 = std::min(x0, i);
        x1 = std::max(x1, j - 1);
        if (y0 < 0) y0 = y;
        y1 = y;
    }
    if (y0 < 0) return false;
    l = std::max(0, x0 - a);
    r = std::min(W, x1 + 1 + a);
    t = std::max(0, y0 - b);
    bt = std::min(H, y1 + 1 + b);
    return true;
}

void BlurGrayAny(BYTE* p, size_t nStride, int W, int H, int a, int b)
{
    int l = 0, t = 0, r = 0, bt = 0;
    if (!Touched(p, nStride, W, H, a, b, l, t, r, bt)) return;
    p += nStride * size_t(t) + size_t(l);
    W = r - l;
    H = bt - t;
    if (Running(a, b)) kw_blur_running::BlurGray(p, nStride, W, H, a, b);
    else if (FloatExact(a, b)) BlurGray<float>(p, nStride, W, H, a, b);
    else BlurGray<double>(p, nStride, W, H, a, b);
}

// pKeep: where alone the result must be right (the running sums leave the
// rest out), or every pixel.
void BlurColorAny(DWORD* p, int W, int H, int a, int b, const RECT* pKeep = nullptr)
{
    int l = 0, t = 0, r = 0, bt = 0;
    if (!Touched(p, size_t(W), W, H, a, b, l, t, r, bt)) return;
    p += size_t(W) * size_t(t) + size_t(l);
    const size_t nStride = size_t(W);
    W = r - l;
    H = bt - t;
    if (Running(a, b) && pKeep)
        kw_blur_running::BlurColorIn(p, nStride, W, H, a, b, int(pKeep->left) - l, int(pKeep->top) - t,
                                     int(pKeep->right) - l, int(pKeep->bottom) - t);
    else if (Running(a, b)) kw_blur_running::BlurColor(p, nStride, W, H, a, b);
    else if (FloatExact(a, b)) BlurColor<float>(p, nStride, W, H, a, b);
    else BlurColor<double>(p, nStride, W, H, a, b);
}

} // namespace

void CKWDrawFilter::DoBlurFilter__8bit(BYTE* pData, int nLineByte, int nHeight, int a, int b)
{
    a = SpreadAmount(a);
    b = SpreadAmount(b);
    if (!pData || nLineByte < 1 || nHeight < 1 || a + b == 0) return;
    BlurGrayAny(pData, size_t(nLineByte), nLineByte, nHeight, a, b);
}

void CKWDrawFilter::DoBlurFilter_32bit(DWORD* pData, int nWidth, int nHeight, int a, int b)
{
    a = SpreadAmount(a);
    b = SpreadAmount(b);
    if (!pData || nWidth < 1 || nHeight < 1 || a + b == 0) return;
    BlurColorAny(pData, nWidth, nHeight, a, b);
}

void CKWDrawFilter::DoBlurFilterGB(CKWGrayBitmap* pGB, int a, int b)
{
    a = SpreadAmount(a);
    b = SpreadAmount(b);
    if (!HasData(pGB) || a + b == 0) return;
    // The bitmap's own pad byte lies outside the picture, so the width is
    // the bound, not the line length.
    BlurGrayAny(pGB->m_pData, pGB->m_dwLineByte, pGB->m_nWidth, pGB->m_nHeight, a, b);
}

void CKWDrawFilter::DoBlurFilterFB(CKWFrameBuffer* pFB, int a, int b)
{
    a = SpreadAmount(a);
    b = SpreadAmount(b);
    if (!HasData(pFB)) return;
    DoBlurFilter_32bit(pFB->GetBufferDWord(), int(pFB->GetWidth()), int(pFB->GetHeight()), a, b);
}

void CKWDrawFilter::DoBlurFilterFBIn(CKWFrameBuffer* pFB, int a, int b, const RECT& rcKeep)
{
    a = SpreadAmount(a);
    b = SpreadAmount(b);
    if (!HasData(pFB) || a + b == 0) return;
    BlurColorAny(pFB->GetBufferDWord(), int(pFB->GetWidth()), int(pFB->GetHeight()), a, b, &rcKeep);
}

#endif  // HWY_ONCE
