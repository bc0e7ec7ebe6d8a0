#include "raster/KWResize.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "raster/KWWorkerPool.h"

// The two passes of a row are written once against Highway's vectors and
// built for SSE4, AVX2 and AVX-512 (chosen at load). Every sum keeps the
// order of taps of the plain form and no multiply is fused with its add, so
// each target gives the same bits.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "raster/KWResize.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace kw_resize {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// pAcc[i] = sum over the taps, in order, of weight * source byte i; taps of
// weight 0 are skipped. Each sum stays in a register over up to 16 taps at a
// time, four vectors at a time.
void VerticalRow(float* pAcc, size_t n, const uint8_t* const* ppRows, const float* pWeights, int nTaps)
{
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    const hn::Rebind<uint8_t, decltype(df)> d8;
    const size_t N = hn::Lanes(df);
    auto load = [&](const uint8_t* p) { return hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(d8, p))); };
    const uint8_t* apRows[16];
    float aW[16];
    HWY_ALIGN uint8_t aIn[HWY_MAX_BYTES / 4] = {};
    HWY_ALIGN float aAcc[HWY_MAX_BYTES / 4] = {};
    bool bFirst = true;
    int k = 0;
    do {
        size_t nUsed = 0;
        for (; k < nTaps && nUsed < std::size(apRows); ++k) {
            if (pWeights[k] == 0.0f) continue;
            apRows[nUsed] = ppRows[k];
            aW[nUsed++] = pWeights[k];
        }
        if (nUsed == 0 && !bFirst) break;
        size_t i = 0;
        for (; i + 4 * N <= n; i += 4 * N) {
            auto a0 = bFirst ? hn::Zero(df) : hn::LoadU(df, pAcc + i);
            auto a1 = bFirst ? hn::Zero(df) : hn::LoadU(df, pAcc + i + N);
            auto a2 = bFirst ? hn::Zero(df) : hn::LoadU(df, pAcc + i + 2 * N);
            auto a3 = bFirst ? hn::Zero(df) : hn::LoadU(df, pAcc + i + 3 * N);
            for (size_t j = 0; j < nUsed; ++j) {
                const auto w = hn::Set(df, aW[j]);
                const uint8_t* p = apRows[j] + i;
                a0 = hn::Add(a0, hn::Mul(w, load(p)));
                a1 = hn::Add(a1, hn::Mul(w, load(p + N)));
                a2 = hn::Add(a2, hn::Mul(w, load(p + 2 * N)));
                a3 = hn::Add(a3, hn::Mul(w, load(p + 3 * N)));
            }
            hn::StoreU(a0, df, pAcc + i);
            hn::StoreU(a1, df, pAcc + i + N);
            hn::StoreU(a2, df, pAcc + i + 2 * N);
            hn::StoreU(a3, df, pAcc + i + 3 * N);
        }
        for (; i < n; i += N) {
            const size_t nCount = std::min(N, n - i);
            if (!bFirst) std::memcpy(aAcc, pAcc + i, nCount * 4);
            auto acc = bFirst ? hn::Zero(df) : hn::Load(df, aAcc);
            for (size_t j = 0; j < nUsed; ++j) {
                std::memcpy(aIn, apRows[j] + i, nCount);
                acc = hn::Add(acc, hn::Mul(hn::Set(df, aW[j]), load(aIn)));
            }
            hn::Store(acc, df, aAcc);
            std::memcpy(pAcc + i, aAcc, nCount * 4);
        }
        bFirst = false;
    } while (k < nTaps);
}

// One output row of nDstW pixels from the float row of the vertical pass:
// per pixel, its taps' source pixels (four channels side by side) summed in
// order, then clamped and rounded as bytes. pPairWeight holds the weights of
// each pair of pixels tap by tap, each repeated over the four channels of
// its pixel, so that a pair's weights are one load.
void HorizontalRow(const float* pRow, const int* pIndex, const float* pWeight, const float* pPairWeight, int nTaps,
                   int nDstW, uint8_t* pOut)
{
    int x = 0;
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3
    // Two pixels to a 256-bit vector, each in its own half.
    {
        const hn::Full256<float> d8;
        const hn::Full128<float> d4;
        const hn::RebindToSigned<decltype(d8)> di;
        const hn::Rebind<uint8_t, decltype(d8)> db;
        const auto lo = hn::Zero(d8), hi = hn::Set(d8, 255.0f), half = hn::Set(d8, 0.5f);
        for (; x + 2 <= nDstW; x += 2, pIndex += 2 * nTaps, pWeight += 2 * nTaps, pPairWeight += 8 * nTaps) {
            const int* pIndex1 = pIndex + nTaps;
            auto acc = hn::Zero(d8);
            for (int k = 0; k < nTaps; ++k) {
                const auto p = hn::Combine(d8, hn::LoadU(d4, pRow + static_cast<size_t>(pIndex1[k]) * 4),
                                           hn::LoadU(d4, pRow + static_cast<size_t>(pIndex[k]) * 4));
                acc = hn::Add(acc, hn::Mul(hn::LoadU(d8, pPairWeight + 8 * k), p));
            }
            hn::StoreU(hn::DemoteTo(db, hn::ConvertTo(di, hn::Add(hn::Min(hn::Max(acc, lo), hi), half))), db,
                       pOut + static_cast<size_t>(x) * 4);
        }
    }
#else
    (void)pPairWeight;
#endif
    const hn::CappedTag<float, 4> d4;
    const hn::RebindToSigned<decltype(d4)> di;
    const hn::Rebind<uint8_t, decltype(d4)> d8;
    const size_t N = hn::Lanes(d4);   // 4, or 1 on the portable fallback
    const auto lo = hn::Zero(d4), hi = hn::Set(d4, 255.0f), half = hn::Set(d4, 0.5f);
    for (; x < nDstW; ++x, pIndex += nTaps, pWeight += nTaps) {
        for (size_t c = 0; c < 4; c += N) {
            auto acc = hn::Zero(d4);
            for (int k = 0; k < nTaps; ++k)
                acc = hn::Add(acc, hn::Mul(hn::Set(d4, pWeight[k]),
                                           hn::LoadU(d4, pRow + static_cast<size_t>(pIndex[k]) * 4 + c)));
            hn::StoreU(hn::DemoteTo(d8, hn::ConvertTo(di, hn::Add(hn::Min(hn::Max(acc, lo), hi), half))), d8,
                       pOut + static_cast<size_t>(x) * 4 + c);
        }
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace kw_resize
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace kw_resize {
HWY_EXPORT(VerticalRow);
HWY_EXPORT(HorizontalRow);
}  // namespace kw_resize

namespace {

// For each output position along one axis, a fixed number of taps: source
// indices and weights (unused taps carry weight 0 on index 0).
struct CTaps {
    int m_nTaps = 0;
    std::vector<int> m_aIndex;
    std::vector<float> m_aWeight;
    // Per pair of outputs, per tap, the two weights each four times.
    std::vector<float> m_aPairWeight;
    void MakePairWeights()
    {
        const size_t nPairs = m_aIndex.size() / static_cast<size_t>(m_nTaps) / 2;
        m_aPairWeight.resize(nPairs * m_nTaps * 8);
        for (size_t i = 0; i < nPairs; ++i)
            for (int k = 0; k < m_nTaps; ++k)
                for (int j = 0; j < 8; ++j)
                    m_aPairWeight[(i * m_nTaps + k) * 8 + j] = m_aWeight[(2 * i + j / 4) * m_nTaps + k];
    }
};

// Catmull-Rom: interpolating, and the usual cubic of image resizers.
double CubicWeight(double t)
{
    t = std::fabs(t);
    if (t < 1.0) return (1.5 * t - 2.5) * t * t + 1.0;
    if (t < 2.0) return ((-0.5 * t + 2.5) * t - 4.0) * t + 2.0;
    return 0.0;
}

CTaps CubicTaps(int nSrc, int nDst)
{
    CTaps taps;
    taps.m_nTaps = 4;
    taps.m_aIndex.resize(static_cast<size_t>(nDst) * 4);
    taps.m_aWeight.resize(static_cast<size_t>(nDst) * 4);
    const double dScale = static_cast<double>(nSrc) / nDst;
    for (int i = 0; i < nDst; ++i) {
        // Pixel centres line up: output centre i + 0.5 maps to (i + 0.5) * scale.
        const double dPos = (i + 0.5) * dScale - 0.5;
        const int nBase = static_cast<int>(std::floor(dPos));
        for (int k = 0; k < 4; ++k) {
            const int nTap = nBase - 1 + k;
            taps.m_aIndex[i * 4 + k] = std::clamp(nTap, 0, nSrc - 1);
            taps.m_aWeight[i * 4 + k] = static_cast<float>(CubicWeight(dPos - nTap));
        }
    }
    taps.MakePairWeights();
    return taps;
}

// Output pixel i covers source span [i * nSrc / nDst, (i + 1) * nSrc / nDst);
// measured in units of 1 / nDst every overlap is an integer, so the weights
// are exact fractions of the footprint.
CTaps AreaTaps(int nSrc, int nDst)
{
    CTaps taps;
    taps.m_nTaps = (nSrc + nDst - 1) / nDst + 1;
    taps.m_aIndex.assign(static_cast<size_t>(nDst) * taps.m_nTaps, 0);
    taps.m_aWeight.assign(static_cast<size_t>(nDst) * taps.m_nTaps, 0.0f);
    for (int i = 0; i < nDst; ++i) {
        const int64_t nStart = static_cast<int64_t>(i) * nSrc, nEnd = nStart + nSrc;
        int k = 0;
        for (int64_t j = nStart / nDst; j * nDst < nEnd && j < nSrc; ++j, ++k) {
            const int64_t nOverlap = std::min(nEnd, (j + 1) * nDst) - std::max(nStart, j * nDst);
            taps.m_aIndex[i * taps.m_nTaps + k] = static_cast<int>(j);
            taps.m_aWeight[i * taps.m_nTaps + k] = static_cast<float>(static_cast<double>(nOverlap) / nSrc);
        }
    }
    taps.MakePairWeights();
    return taps;
}

// Per output row of [y0, y1): the vertical taps summed over the source
// columns that the outputs [x0, x1) reach, then the horizontal taps from that
// float row. x0 is even, and x1 even or the width, so the outputs pair up as
// in the whole picture and every pixel gets the bits the whole gives it.
// Working memory stays one row per thread, whatever the picture size.
bool ResampleRegion(const uint8_t* pSrc, int nSrcW, uint8_t* pDst, int nDstW, const CTaps& tx, const CTaps& ty, int x0,
                    int y0, int x1, int y1)
{
    // Taps of weight 0 read column 0 of the float row; its zeros (the row
    // starts cleared) add nothing, as the column's own values would not.
    int nCol0 = nSrcW, nCol1 = 0;
    for (size_t i = static_cast<size_t>(x0) * tx.m_nTaps; i < static_cast<size_t>(x1) * tx.m_nTaps; ++i) {
        if (tx.m_aWeight[i] == 0.0f) continue;
        nCol0 = std::min(nCol0, tx.m_aIndex[i]);
        nCol1 = std::max(nCol1, tx.m_aIndex[i] + 1);
    }
    if (nCol0 >= nCol1) return true;
    std::atomic<bool> bFailed{false};
    KwForRows(y1 - y0, static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0), [&](int nBegin, int nEnd) {
        try {
            const size_t nSrcRow = static_cast<size_t>(nSrcW) * 4, nColByte = static_cast<size_t>(nCol0) * 4;
            std::vector<float> aRow(nSrcRow);
            std::vector<const uint8_t*> aRows(ty.m_nTaps);
            for (int y = y0 + nBegin; y < y0 + nEnd; ++y) {
                for (int k = 0; k < ty.m_nTaps; ++k)
                    aRows[k] = pSrc + nSrcRow * ty.m_aIndex[y * ty.m_nTaps + k] + nColByte;
                HWY_DYNAMIC_DISPATCH(kw_resize::VerticalRow)(aRow.data() + nColByte,
                                                             static_cast<size_t>(nCol1 - nCol0) * 4, aRows.data(),
                                                             ty.m_aWeight.data() + static_cast<size_t>(y) * ty.m_nTaps,
                                                             ty.m_nTaps);
                const size_t nTap0 = static_cast<size_t>(x0) * tx.m_nTaps;
                HWY_DYNAMIC_DISPATCH(kw_resize::HorizontalRow)(
                    aRow.data(), tx.m_aIndex.data() + nTap0, tx.m_aWeight.data() + nTap0,
                    tx.m_aPairWeight.data() + nTap0 * 4, tx.m_nTaps, x1 - x0,
                    pDst + (static_cast<size_t>(nDstW) * y + static_cast<size_t>(x0)) * 4);
            }
        } catch (const std::bad_alloc&) {
            bFailed = true;
        }
    });
    return !bFailed.load();
}

bool Resample(const uint8_t* pSrc, int nSrcW, uint8_t* pDst, int nDstW, int nDstH, const CTaps& tx, const CTaps& ty)
{
    return ResampleRegion(pSrc, nSrcW, pDst, nDstW, tx, ty, 0, 0, nDstW, nDstH);
}

CTaps TapsFor(EKwResizeKernel eKernel, int nSrc, int nDst)
{
    return eKernel == EKwResizeKernel::Cubic ? CubicTaps(nSrc, nDst) : AreaTaps(nSrc, nDst);
}

// The outputs along one axis whose taps of non-zero weight read a source
// position of [s0, s1).
void Reach(const CTaps& taps, int nDst, int s0, int s1, int& d0, int& d1)
{
    d0 = nDst, d1 = 0;
    for (int i = 0; i < nDst; ++i)
        for (int k = 0; k < taps.m_nTaps; ++k) {
            const size_t j = static_cast<size_t>(i) * taps.m_nTaps + k;
            if (taps.m_aWeight[j] == 0.0f || taps.m_aIndex[j] < s0 || taps.m_aIndex[j] >= s1) continue;
            d0 = std::min(d0, i);
            d1 = std::max(d1, i + 1);
            break;
        }
}

}  // namespace

EKwResizeKernel KwResizeKernelFor(double dFactorX, double dFactorY)
{
    return (dFactorX > 1.0 || dFactorY > 1.0) ? EKwResizeKernel::Cubic : EKwResizeKernel::SuperSampling;
}

bool KwResizeCubic(const uint8_t* pSrc, int nSrcW, int nSrcH, uint8_t* pDst, int nDstW, int nDstH)
{
    try {
        return Resample(pSrc, nSrcW, pDst, nDstW, nDstH, CubicTaps(nSrcW, nDstW), CubicTaps(nSrcH, nDstH));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool KwResizeSuper(const uint8_t* pSrc, int nSrcW, int nSrcH, uint8_t* pDst, int nDstW, int nDstH)
{
    try {
        return Resample(pSrc, nSrcW, pDst, nDstW, nDstH, AreaTaps(nSrcW, nDstW), AreaTaps(nSrcH, nDstH));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool KwResizePart(EKwResizeKernel eKernel, const uint8_t* pSrc, int nSrcW, int nSrcH, uint8_t* pDst, int nDstW,
                  int nDstH, int sx0, int sy0, int sx1, int sy1)
{
    try {
        const CTaps tx = TapsFor(eKernel, nSrcW, nDstW), ty = TapsFor(eKernel, nSrcH, nDstH);
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        Reach(tx, nDstW, std::max(sx0, 0), std::min(sx1, nSrcW), x0, x1);
        Reach(ty, nDstH, std::max(sy0, 0), std::min(sy1, nSrcH), y0, y1);
        if (x0 >= x1 || y0 >= y1) return true;
        x0 &= ~1;
        x1 = std::min(nDstW, (x1 + 1) & ~1);
        return ResampleRegion(pSrc, nSrcW, pDst, nDstW, tx, ty, x0, y0, x1, y1);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

#endif  // HWY_ONCE
