#include "raster/KWResize.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "raster/tests/KernelTargets.h"

// The resamplers as plain per-pixel code, one row at a time: the reference
// the vector passes must match bit for bit.
namespace ref {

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
    try {
        const size_t nSrcRow = static_cast<size_t>(nSrcW) * 4;
        std::vector<float> aRow(nSrcRow);
        for (int y = 0; y < nDstH; ++y) {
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
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace ref


namespace {

std::vector<uint8_t> RefResize(bool bCubic, const std::vector<uint8_t>& src, int sw, int sh, int dw, int dh)
{
    std::vector<uint8_t> out(static_cast<size_t>(dw) * dh * 4);
    const ref::CTaps tx = bCubic ? ref::CubicTaps(sw, dw) : ref::AreaTaps(sw, dw);
    const ref::CTaps ty = bCubic ? ref::CubicTaps(sh, dh) : ref::AreaTaps(sh, dh);
    ref::Resample(src.data(), sw, out.data(), dw, dh, tx, ty);
    return out;
}

}  // namespace

// Random pictures resized up, down, both ways at once and to one pixel, at
// widths that are no multiple of a vector, by both kernels on every vector
// target; then one frame large enough to be split over two threads.
TEST(KWResize, ResamplersMatchThePlainForm)
{
    std::mt19937 rng(17);
    // After the random sizes, strong reductions: more vertical taps than
    // the vector form sums at once.
    const struct { int sw, sh, dw, dh; } aFixed[] = {{21, 70, 3, 2}, {40, 37, 1, 1}};
    ForEachKernelTarget([&] {
        for (int nCase = 0; nCase < 40 + static_cast<int>(std::size(aFixed)); ++nCase) {
            const bool bFixed = nCase >= 40;
            const auto& f = aFixed[bFixed ? nCase - 40 : 0];
            const int sw = bFixed ? f.sw : 1 + static_cast<int>(rng() % 37);
            const int sh = bFixed ? f.sh : 1 + static_cast<int>(rng() % 11);
            const int dw = bFixed ? f.dw : 1 + static_cast<int>(rng() % 45);
            const int dh = bFixed ? f.dh : 1 + static_cast<int>(rng() % 13);
            std::vector<uint8_t> src(static_cast<size_t>(sw) * sh * 4);
            for (auto& b : src) b = static_cast<uint8_t>(rng() % 5 == 0 ? (rng() % 2) * 255 : rng());
            for (bool bCubic : {true, false}) {
                SCOPED_TRACE(testing::Message() << (bCubic ? "cubic " : "area ") << sw << "x" << sh << " -> " << dw
                                                << "x" << dh);
                std::vector<uint8_t> got(static_cast<size_t>(dw) * dh * 4, 0xA5);
                ASSERT_TRUE((bCubic ? KwResizeCubic : KwResizeSuper)(src.data(), sw, sh, got.data(), dw, dh));
                ASSERT_EQ(got, RefResize(bCubic, src, sw, sh, dw, dh));
            }
        }
    });
    const int sw = 961, sh = 541, dw = 1921, dh = 1081;
    std::vector<uint8_t> src(static_cast<size_t>(sw) * sh * 4);
    for (auto& b : src) b = static_cast<uint8_t>(rng());
    std::vector<uint8_t> got(static_cast<size_t>(dw) * dh * 4);
    ASSERT_TRUE(KwResizeCubic(src.data(), sw, sh, got.data(), dw, dh));
    EXPECT_TRUE(got == RefResize(true, src, sw, sh, dw, dh));
}

// A picture resampled whole, then a rectangle of its source changed and only
// the part that rectangle reaches resampled again, equals the changed
// source resampled whole: no pixel the change reaches is missed, none
// outside it is touched, and the part keeps the whole's bits, over
// reductions and enlargements, odd and even edges, on every vector target.
TEST(KWResize, APartResampledAgainEqualsTheWholeOfTheChangedSource)
{
    std::mt19937 rng(29);
    ForEachKernelTarget([&] {
        for (int nCase = 0; nCase < 60; ++nCase) {
            const int sw = 1 + static_cast<int>(rng() % 90), sh = 1 + static_cast<int>(rng() % 40);
            const int dw = 1 + static_cast<int>(rng() % 70), dh = 1 + static_cast<int>(rng() % 30);
            std::vector<uint8_t> src(static_cast<size_t>(sw) * sh * 4);
            for (auto& b : src) b = static_cast<uint8_t>(rng());
            const int x0 = static_cast<int>(rng() % sw), y0 = static_cast<int>(rng() % sh);
            const int x1 = x0 + 1 + static_cast<int>(rng() % (sw - x0)), y1 = y0 + 1 + static_cast<int>(rng() % (sh - y0));
            for (const EKwResizeKernel eKernel : {EKwResizeKernel::Cubic, EKwResizeKernel::SuperSampling}) {
                const auto whole = eKernel == EKwResizeKernel::Cubic ? KwResizeCubic : KwResizeSuper;
                SCOPED_TRACE(testing::Message() << sw << "x" << sh << " -> " << dw << "x" << dh << " change " << x0
                                                << "," << y0 << "-" << x1 << "," << y1);
                std::vector<uint8_t> got(static_cast<size_t>(dw) * dh * 4);
                ASSERT_TRUE(whole(src.data(), sw, sh, got.data(), dw, dh));
                std::vector<uint8_t> changed = src;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        for (int c = 0; c < 4; ++c) changed[(static_cast<size_t>(y) * sw + x) * 4 + c] = static_cast<uint8_t>(rng());
                ASSERT_TRUE(KwResizePart(eKernel, changed.data(), sw, sh, got.data(), dw, dh, x0, y0, x1, y1));
                std::vector<uint8_t> want(got.size());
                ASSERT_TRUE(whole(changed.data(), sw, sh, want.data(), dw, dh));
                ASSERT_EQ(got, want);
            }
        }
    });
}
