#include "raster/KWResize.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <vector>

#include "raster/KWWorkerPool.h"

namespace {

// For each output position along one axis, a fixed number of taps: source
// indices and weights (unused taps carry weight 0 on index 0).
struct CTaps {
    int m_nTaps = 0;
    std::vector<int> m_aIndex;
    std::vector<float> m_aWeight;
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
    return taps;
}

// One output row from the float row of the vertical pass. The tap count is
// a compile-time constant where it is known (the cubic's four), so the
// inner loops unroll; the summation order is the same in both forms.
template <int kTaps>
void HorizontalRow(const float* pRow, const CTaps& tx, int nTaps, uint8_t* pOut, int nDstW)
{
    const int n = kTaps > 0 ? kTaps : nTaps;
    const int* pIndex = tx.m_aIndex.data();
    const float* pWeight = tx.m_aWeight.data();
    for (int x = 0; x < nDstW; ++x, pIndex += n, pWeight += n) {
        float a[4] = {0, 0, 0, 0};
        for (int k = 0; k < n; ++k) {
            const float* p = pRow + static_cast<size_t>(pIndex[k]) * 4;
            const float w = pWeight[k];
            for (int c = 0; c < 4; ++c) a[c] += w * p[c];
        }
        for (int c = 0; c < 4; ++c)
            pOut[x * 4 + c] = static_cast<uint8_t>(static_cast<int>(std::clamp(a[c], 0.0f, 255.0f) + 0.5f));
    }
}

// Per output row: the vertical taps summed over whole source rows (which
// vectorises), then the horizontal taps from that one float row. Working
// memory stays one row, whatever the picture size.
bool Resample(const uint8_t* pSrc, int nSrcW, uint8_t* pDst, int nDstW, int nDstH, const CTaps& tx, const CTaps& ty)
{
    std::atomic<bool> bFailed{false};
    KwForRows(nDstH, static_cast<size_t>(nDstW) * static_cast<size_t>(nDstH), [&](int nBegin, int nEnd) {
        try {
            const size_t nSrcRow = static_cast<size_t>(nSrcW) * 4;
            std::vector<float> aRow(nSrcRow);
            for (int y = nBegin; y < nEnd; ++y) {
                std::fill(aRow.begin(), aRow.end(), 0.0f);
                for (int k = 0; k < ty.m_nTaps; ++k) {
                    const float w = ty.m_aWeight[y * ty.m_nTaps + k];
                    if (w == 0.0f) continue;
                    const uint8_t* pIn = pSrc + nSrcRow * ty.m_aIndex[y * ty.m_nTaps + k];
                    for (size_t i = 0; i < nSrcRow; ++i) aRow[i] += w * static_cast<float>(pIn[i]);
                }
                uint8_t* pOut = pDst + static_cast<size_t>(nDstW) * 4 * y;
                if (tx.m_nTaps == 4)
                    HorizontalRow<4>(aRow.data(), tx, 4, pOut, nDstW);
                else
                    HorizontalRow<0>(aRow.data(), tx, tx.m_nTaps, pOut, nDstW);
            }
        } catch (const std::bad_alloc&) {
            bFailed = true;
        }
    });
    return !bFailed.load();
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
