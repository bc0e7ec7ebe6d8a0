// The row conversion is written twice: once as the reference, pixel by
// pixel, and once against Highway's portable vectors, built for every
// target and chosen at the first call. The vector form looks up what the
// reference computes per channel byte (tables made by the reference's own
// functions) and takes the same single-precision steps in the same order
// for the rest (this file is built without fused multiply-adds), so both
// give the same bits.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "system/output/soft/KwSoftShdConvert.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <cmath>

#include "system/output/soft/KwSoftShdConvert.h"

#ifndef KW_SOFT_SHD_CONVERT_ONCE
#define KW_SOFT_SHD_CONVERT_ONCE

namespace kw_shd {

constexpr float kHlgA = 0.17883277f, kHlgB = 0.28466892f, kHlgC = 0.55991073f;
// The luma weights, and the weights of the colour differences' divisors.
constexpr float kYr = 0.2627f, kYg = 0.6780f, kYb = 0.0593f;
constexpr float kCbDiv = 1.8814f, kCrDiv = 1.4746f;

inline float Channel(uint32_t c, bool bHlg, float fGain)
{
    const float x = float(int32_t(c)) / 255.0f;
    return bHlg ? KwShdHlg(x * fGain) : x;
}

inline uint32_t KeyBits(uint32_t a) { return uint32_t(int32_t(float(int32_t(a)) / 255.0f * 1023.0f)) << 20; }

// The green and blue terms first: so grouped, the weights of white sum to
// exactly 1 in single precision and white reaches 940.
inline float Luma(float r, float g, float b) { return kYr * r + (kYg * g + kYb * b); }

// 10 bits of a value, limited in single precision before the truncation.
inline uint32_t Ten(float x) { return uint32_t(int32_t(std::min(std::max(x, 0.0f), 1023.0f))); }

inline uint32_t Word(uint32_t nKeyBits, float c, float y)
{
    return nKeyBits | Ten(896.0f * c + 512.0f) << 10 | Ten(876.0f * y + 64.0f);
}

} // namespace kw_shd

#endif

HWY_BEFORE_NAMESPACE();
namespace kw_shd {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

const char* TargetName() { return hwy::TargetName(HWY_TARGET); }

void Yuv10Row(const uint32_t* HWY_RESTRICT pSrc, uint32_t* HWY_RESTRICT pDst, size_t n, const CKwShdTables& t,
              const uint32_t* HWY_RESTRICT pSrcAbove, const uint32_t* HWY_RESTRICT pDstAbove)
{
    size_t x = 0;
#if HWY_TARGET != HWY_SCALAR
    // Lanes come in pairs, an even pixel and the odd one beside it, so the
    // words of a vector depend on its own pixels only: a vector equal to
    // the one before it, or to the one above it, takes those words.
    const hn::ScalableTag<uint32_t> du;
    const hn::RebindToSigned<decltype(du)> di;
    const hn::RebindToFloat<decltype(du)> df;
    const size_t N = hn::Lanes(du);
    const auto kFF = hn::Set(du, 0xFF);
    const auto kKeyMask = hn::Set(du, 0xFF000000u);
    const auto kClear = hn::Set(du, CKwShdConverter::kClearWord);
    const auto kZeroU = hn::Zero(du);
    const auto kZeroF = hn::Zero(df);
    const auto kMax = hn::Set(df, 1023.0f);
    const auto kYrV = hn::Set(df, kYr), kYgV = hn::Set(df, kYg), kYbV = hn::Set(df, kYb);
    const auto kDiv = hn::OddEven(hn::Set(df, kCrDiv), hn::Set(df, kCbDiv));
    const auto k896 = hn::Set(df, 896.0f), k512 = hn::Set(df, 512.0f);
    const auto k876 = hn::Set(df, 876.0f), k64 = hn::Set(df, 64.0f);
    const auto ten = [&](auto v) {
        return hn::BitCast(du, hn::ConvertTo(di, hn::Min(hn::Max(v, kZeroF), kMax)));
    };
    // Before the first vector: a clear one, whose words are known.
    auto last = kZeroU, lastWords = kClear;
    for (; x + N <= n; x += N) {
        auto p = hn::LoadU(du, pSrc + x);
        if (hn::AllTrue(du, hn::Eq(p, last))) {
            hn::StoreU(lastWords, du, pDst + x);
            continue;
        }
        const auto keyed = hn::Ne(hn::And(p, kKeyMask), kZeroU);
        if (hn::AllFalse(du, keyed)) {
            last = p, lastWords = kClear;
            hn::StoreU(kClear, du, pDst + x);
            continue;
        }
        if (pSrcAbove && hn::AllTrue(du, hn::Eq(p, hn::LoadU(du, pSrcAbove + x)))) {
            last = p, lastWords = hn::LoadU(du, pDstAbove + x);
            hn::StoreU(lastWords, du, pDst + x);
            continue;
        }
        last = p;
        p = hn::IfThenElseZero(keyed, p);
        const auto ib = hn::BitCast(di, hn::And(p, kFF));
        const auto ig = hn::BitCast(di, hn::And(hn::ShiftRight<8>(p), kFF));
        const auto ir = hn::BitCast(di, hn::And(hn::ShiftRight<16>(p), kFF));
        const auto ia = hn::BitCast(di, hn::ShiftRight<24>(p));
        const auto r = hn::GatherIndex(df, t.colour, ir);
        const auto g = hn::GatherIndex(df, t.colour, ig);
        const auto b = hn::GatherIndex(df, t.colour, ib);
        const auto y = hn::Add(hn::Mul(kYrV, r), hn::Add(hn::Mul(kYgV, g), hn::Mul(kYbV, b)));
        // Even lanes their own Cb, odd lanes the Cr of the even lane.
        const auto diff = hn::OddEven(hn::Sub(hn::DupEven(r), hn::DupEven(y)), hn::Sub(b, y));
        const auto c = hn::Div(diff, kDiv);
        const auto c10 = ten(hn::Add(hn::Mul(k896, c), k512));
        const auto y10 = ten(hn::Add(hn::Mul(k876, y), k64));
        const auto key = hn::BitCast(du, hn::GatherIndex(di, reinterpret_cast<const int32_t*>(t.key), ia));
        lastWords = hn::Or(key, hn::Or(hn::ShiftLeft<10>(c10), y10));
        hn::StoreU(lastWords, du, pDst + x);
    }
#else
    (void)pSrcAbove, (void)pDstAbove;
#endif
    if (x < n) CKwShdConverter::ReferenceRow(pSrc + x, pDst + x, n - x, t.bHlg, t.fGain);
}

} // namespace HWY_NAMESPACE
} // namespace kw_shd
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include "raster/KWWorkerPool.h"

namespace kw_shd {
HWY_EXPORT(Yuv10Row);
HWY_EXPORT(TargetName);
} // namespace kw_shd

void KwShdYuv10Row(const uint32_t* pSrc, uint32_t* pDst, size_t n, const CKwShdTables& t, const uint32_t* pSrcAbove,
                   const uint32_t* pDstAbove)
{
    HWY_DYNAMIC_DISPATCH(kw_shd::Yuv10Row)(pSrc, pDst, n, t, pDstAbove ? pSrcAbove : nullptr, pDstAbove);
}

const char* KwShdConvertTarget() { return HWY_DYNAMIC_DISPATCH(kw_shd::TargetName)(); }

float KwShdHlg(float x)
{
    using namespace kw_shd;
    return x > 1.0f / 12.0f ? kHlgA * std::log(12.0f * x - kHlgB) + kHlgC : std::sqrt(3.0f * x);
}

float KwShdHlgInverse(float fLevel)
{
    using namespace kw_shd;
    if (fLevel <= 0.5f) return fLevel * fLevel / 3.0f;
    return (std::pow(2.71828f, (fLevel - kHlgC) / kHlgA) + kHlgB) / 12.0f;
}

void CKwShdTables::Build(bool bHlgOn, float fGainOf)
{
    bHlg = bHlgOn, fGain = fGainOf;
    for (uint32_t i = 0; i < 256; ++i) {
        colour[i] = kw_shd::Channel(i, bHlg, fGain);
        key[i] = kw_shd::KeyBits(i);
    }
}

void CKwShdConverter::ReferenceRow(const uint32_t* pSrc, uint32_t* pDst, size_t n, bool bHlg, float fGain)
{
    using namespace kw_shd;
    const auto colours = [&](uint32_t p, float& r, float& g, float& b) {
        if ((p >> 24) == 0) p = 0;
        r = Channel((p >> 16) & 0xFF, bHlg, fGain);
        g = Channel((p >> 8) & 0xFF, bHlg, fGain);
        b = Channel(p & 0xFF, bHlg, fGain);
    };
    for (size_t x = 0; x < n; x += 2) {
        float r0, g0, b0;
        colours(pSrc[x], r0, g0, b0);
        const float y0 = Luma(r0, g0, b0);
        pDst[x] = Word(KeyBits(pSrc[x] >> 24), (b0 - y0) / kCbDiv, y0);
        if (x + 1 == n) break;
        float r1, g1, b1;
        colours(pSrc[x + 1], r1, g1, b1);
        pDst[x + 1] = Word(KeyBits(pSrc[x + 1] >> 24), (r0 - y0) / kCrDiv, Luma(r1, g1, b1));
    }
}

void CKwShdConverter::Configure(int nFormat, bool bHlg, float fGain)
{
    if (nFormat == m_nFormat && bHlg == m_bHlg && fGain == m_fGain) return;
    m_nFormat = nFormat, m_bHlg = bHlg, m_fGain = fGain;
    m_tables.Build(bHlg, fGain);
    m_bValid = false;
}

const uint32_t* CKwShdConverter::Convert(const uint32_t* pSrc, int nWidth, int nHeight, const CRows* pCovered,
                                         bool bChanged)
{
    if (!Converts(m_nFormat)) return pSrc;
    if (!pSrc || nWidth <= 0 || nHeight <= 0) return nullptr;
    if (pCovered && pCovered->size() < size_t(nHeight)) pCovered = nullptr;
    const size_t nPixels = size_t(nWidth) * size_t(nHeight);
    if (nWidth != m_nWidth || nHeight != m_nHeight || m_words.size() != nPixels) {
        m_bValid = false;
        m_words.clear();
        m_written.clear();
        try {
            m_words.assign(nPixels, kClearWord);
            m_written.assign(size_t(nHeight), {0, 0});
            m_spans.assign(size_t(nHeight), {0, 0});
        } catch (const std::bad_alloc&) {
            m_words.clear();
            m_written.clear();
            m_spans.clear();
            m_nWidth = m_nHeight = 0;
            return nullptr;
        }
        m_nWidth = nWidth, m_nHeight = nHeight;
    }
    if (m_bValid && !bChanged) return m_words.data();
    // Each row is converted over its covered span, widened to whole pixel
    // pairs (the odd pixel after it carries the chroma of the last one);
    // what an earlier frame wrote outside it becomes the clear word again,
    // which no setting changes.
    size_t nWork = 0;
    CRows& spans = m_spans;
    for (int y = 0; y < nHeight; ++y) {
        int a = 0, b = nWidth;
        if (pCovered) {
            a = std::clamp((*pCovered)[size_t(y)].first, 0, nWidth);
            b = std::clamp((*pCovered)[size_t(y)].second, 0, nWidth);
        }
        if (a >= b) a = b = 0;
        a &= ~1;
        b = std::min(nWidth, (b + 1) & ~1);
        spans[size_t(y)] = {a, b};
        nWork += size_t(b - a);
    }
    // Two parts of about equal work when the rows are split: a caption
    // rarely covers the frame evenly.
    int nSplit = nHeight;
    for (size_t nDone = 0, y = 0; y < size_t(nHeight); ++y) {
        nDone += size_t(spans[y].second - spans[y].first);
        if (nDone * 2 >= nWork) {
            nSplit = int(y) + 1;
            break;
        }
    }
    const auto rows = [&](int nBegin, int nEnd) {
        for (int y = nBegin; y < nEnd; ++y) {
            const size_t nRow = size_t(y) * size_t(nWidth);
            uint32_t* pRow = m_words.data() + nRow;
            const auto [a, b] = spans[size_t(y)];
            const auto [wa, wb] = m_written[size_t(y)];
            if (wa < std::min(a, wb)) std::fill(pRow + wa, pRow + std::min(a, wb), kClearWord);
            if (std::max(b, wa) < wb) std::fill(pRow + std::max(b, wa), pRow + wb, kClearWord);
            // The row above is done when this part converted it too.
            const bool bAbove = y > nBegin;
            if (a < b)
                KwShdYuv10Row(pSrc + nRow + size_t(a), pRow + a, size_t(b - a), m_tables,
                              bAbove ? pSrc + nRow - size_t(nWidth) + size_t(a) : nullptr,
                              bAbove ? pRow - nWidth + a : nullptr);
            m_written[size_t(y)] = {a, b};
        }
    };
    KwForRows(2, nWork, [&](int nBegin, int nEnd) {
        rows(nBegin == 0 ? 0 : nSplit, nEnd == 1 ? nSplit : nHeight);
    });
    m_bValid = true;
    return m_words.data();
}

#endif  // HWY_ONCE
