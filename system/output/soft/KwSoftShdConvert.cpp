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
#include <atomic>
#include <climits>
#include <cmath>
#include <new>

#include "system/output/soft/KwSoftShdConvert.h"

#include "platform/FramePasses.h"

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

// The luma of white at key a, as the key half of v210 and PA16 takes it.
inline float KeyLuma(float a) { return (kYr + (kYg + kYb)) * a; }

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
    const auto k255 = hn::Set(df, 255.0f), k1023 = hn::Set(df, 1023.0f);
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
        // The key as the reference takes it; a division costs less than a
        // fourth look-up.
        const auto key = hn::ShiftLeft<20>(
            hn::BitCast(du, hn::ConvertTo(di, hn::Mul(hn::Div(hn::ConvertTo(df, ia), k255), k1023))));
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

#include "raster/KWPixelKernels.h"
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
    for (uint32_t i = 0; i < 256; ++i) colour[i] = kw_shd::Channel(i, bHlg, fGain);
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

namespace {

// v210: six pixels in four words. Pixels past the width (the last group
// of a width that is not a multiple of six, and the block's padding) are
// clear.
uint32_t V210(uint32_t hi, uint32_t mid, uint32_t lo) { return hi << 20 | mid << 10 | lo; }

// Y, Cb and Cr of a pixel, 10 bits each, and its key as a luma level.
struct CTen {
    uint32_t y, cb, cr, key;
};

template <class FColour>
CTen TenOf(uint32_t p, const FColour& colour)
{
    using namespace kw_shd;
    if ((p >> 24) == 0) p = 0;
    const float r = colour((p >> 16) & 0xFF), g = colour((p >> 8) & 0xFF), b = colour(p & 0xFF);
    const float y = Luma(r, g, b);
    const float a = float(int32_t(p >> 24)) / 255.0f;
    return {Ten(876.0f * y + 64.0f), Ten(896.0f * ((b - y) / kCbDiv) + 512.0f), Ten(896.0f * ((r - y) / kCrDiv) + 512.0f),
            Ten(876.0f * KeyLuma(a) + 64.0f)};
}

void PackV210Groups(const CTen* t, size_t nGroups, uint32_t* pFill, uint32_t* pKey)
{
    for (size_t g = 0; g < nGroups; ++g, t += 6, pFill += 4, pKey += 4) {
        pFill[0] = V210(t[0].cr, t[0].y, t[0].cb);
        pFill[1] = V210(t[2].y, t[2].cb, t[1].y);
        pFill[2] = V210(t[4].cb, t[3].y, t[2].cr);
        pFill[3] = V210(t[5].y, t[4].cr, t[4].y);
        pKey[0] = V210(512, t[0].key, 512);
        pKey[1] = V210(t[2].key, 512, t[1].key);
        pKey[2] = V210(512, t[3].key, 512);
        pKey[3] = V210(t[5].key, 512, t[4].key);
    }
}

// 16 bits of a value, limited in single precision before the truncation.
uint32_t Sixteen(float x) { return uint32_t(int32_t(std::min(std::max(x, 0.0f), 65535.0f))); }

// PA16 of one row: Y and key samples of each pixel, Cb and Cr of each even
// pixel, each plane in pixel order.
template <class FColour>
void Pa16Row(const uint32_t* pSrc, size_t n, uint32_t* pY, uint32_t* pC, uint32_t* pA, const FColour& colour)
{
    using namespace kw_shd;
    for (size_t x = 0; x < n; x += 2) {
        float y[2] = {0, 0}, cb = 0, cr = 0;
        uint32_t k[2];
        for (size_t i = 0; i < 2; ++i) {
            uint32_t p = pSrc[x + i];
            const float a = float(int32_t(p >> 24)) / 255.0f;
            if ((p >> 24) == 0) p = 0;
            const float r = colour((p >> 16) & 0xFF), g = colour((p >> 8) & 0xFF), b = colour(p & 0xFF);
            y[i] = Luma(r, g, b);
            if (i == 0) cb = (b - y[0]) / kCbDiv, cr = (r - y[0]) / kCrDiv;
            k[i] = Sixteen(65535.0f * KeyLuma(a));
        }
        pY[x / 2] = Sixteen(56064.0f * y[1] + 4096.0f) << 16 | Sixteen(56064.0f * y[0] + 4096.0f);
        pC[x / 2] = Sixteen(57344.0f * cr + 32768.0f) << 16 | Sixteen(57344.0f * cb + 32768.0f);
        pA[x / 2] = k[1] << 16 | k[0];
    }
}

} // namespace

size_t CKwShdConverter::V210RowWords(int nWidth) { return size_t(nWidth + 47) / 48 * 32; }

void CKwShdConverter::ReferenceV210Row(const uint32_t* pSrc, int nWidth, uint32_t* pFill, uint32_t* pKey, bool bHlg,
                                       float fGain)
{
    const size_t nGroups = V210RowWords(nWidth) / 4;
    std::vector<CTen> ten(nGroups * 6);
    const auto colour = [&](uint32_t c) { return kw_shd::Channel(c, bHlg, fGain); };
    for (size_t x = 0; x < ten.size(); ++x) ten[x] = TenOf(x < size_t(nWidth) ? pSrc[x] : 0, colour);
    PackV210Groups(ten.data(), nGroups, pFill, pKey);
}

void CKwShdConverter::ReferencePa16Row(const uint32_t* pSrc, int nWidth, uint32_t* pY, uint32_t* pC, uint32_t* pA,
                                       bool bHlg, float fGain)
{
    Pa16Row(pSrc, size_t(nWidth), pY, pC, pA, [&](uint32_t c) { return kw_shd::Channel(c, bHlg, fGain); });
}

void CKwShdConverter::Configure(int nFormat, bool bHlg, float fGain)
{
    if (nFormat == m_nFormat && bHlg == m_bHlg && fGain == m_fGain) return;
    m_nFormat = nFormat, m_bHlg = bHlg, m_fGain = fGain;
    m_tables.Build(bHlg, fGain);
    for (uint32_t a = 0; a < 256; ++a)
        m_keyLuma[a] = kw_shd::Ten(876.0f * kw_shd::KeyLuma(float(int32_t(a)) / 255.0f) + 64.0f);
    m_bValid = false;
}

size_t CKwShdConverter::WordsFor(int nFormat, int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0) return 0;
    const size_t nPixels = size_t(nWidth) * size_t(nHeight);
    size_t n = 0;
    switch (nFormat) {
    case 1: n = nPixels; break;
    case 2: n = V210RowWords(nWidth) * size_t(nHeight) * 2; break;
    case 3: n = nWidth % 2 == 0 ? nPixels / 2 * 3 : 0; break;
    default: return 0;
    }
    // The board counts a frame's bytes in 32 bits.
    return n * 4 <= size_t(INT32_MAX) ? n : 0;
}

void CKwShdConverter::ClearRow(int y, uint32_t* pWords)
{
    const size_t w = size_t(m_nWidth), h = size_t(m_nHeight);
    switch (m_nFormat) {
    case 1: KwFill(pWords + size_t(y) * w, w, kClearWord); break;
    case 2: {
        const size_t nRow = V210RowWords(m_nWidth);
        uint32_t* pFill = pWords + size_t(y) * nRow;
        uint32_t* pKey = pFill + nRow * h;
        for (size_t i = 0; i < nRow; i += 2) {
            pFill[i] = V210(512, 64, 512), pFill[i + 1] = V210(64, 512, 64);
            pKey[i] = V210(512, 64, 512), pKey[i + 1] = V210(64, 512, 64);
        }
        break;
    }
    case 3: {
        uint32_t* pY = pWords + size_t(y) * w / 2;
        std::fill_n(pY, w / 2, 4096u << 16 | 4096u);
        std::fill_n(pY + w * h / 2, w / 2, 32768u << 16 | 32768u);
        std::fill_n(pY + w * h, w / 2, 0u);
        break;
    }
    default: break;
    }
}

void CKwShdConverter::ConvertRow(const uint32_t* pSrc, uint32_t* pWords, int y, int a, int b, bool bAbove)
{
    const size_t w = size_t(m_nWidth), h = size_t(m_nHeight);
    const uint32_t* pRowSrc = pSrc + size_t(y) * w;
    switch (m_nFormat) {
    case 1: {
        uint32_t* pRow = pWords + size_t(y) * w;
        KwShdYuv10Row(pRowSrc + a, pRow + a, size_t(b - a), m_tables, bAbove ? pRowSrc - w + a : nullptr,
                      bAbove ? pRow - w + a : nullptr);
        break;
    }
    case 2: {
        // The row's words of the 4:2:2 word form hold every value v210
        // takes but the key's luma; the padding pixels are clear.
        const size_t nRow = V210RowWords(m_nWidth), nPixels = nRow / 4 * 6;
        thread_local std::vector<uint32_t> src, words;
        thread_local std::vector<CTen> ten;
        src.assign(nPixels, 0);
        std::copy(pRowSrc, pRowSrc + w, src.begin());
        words.resize(nPixels);
        ten.resize(nPixels);
        KwShdYuv10Row(src.data(), words.data(), nPixels, m_tables);
        for (size_t x = 0; x < nPixels; x += 2) {
            const uint32_t w0 = words[x], w1 = words[x + 1];
            ten[x] = {w0 & 0x3FF, (w0 >> 10) & 0x3FF, (w1 >> 10) & 0x3FF, m_keyLuma[src[x] >> 24]};
            ten[x + 1] = {w1 & 0x3FF, 0, 0, m_keyLuma[src[x + 1] >> 24]};
        }
        uint32_t* pFill = pWords + size_t(y) * nRow;
        PackV210Groups(ten.data(), nRow / 4, pFill, pFill + nRow * h);
        break;
    }
    case 3: {
        uint32_t* pY = pWords + size_t(y) * w / 2;
        Pa16Row(pRowSrc, w, pY, pY + w * h / 2, pY + w * h, [this](uint32_t c) { return m_tables.colour[c]; });
        break;
    }
    default: break;
    }
}

bool CKwShdConverter::Size(int nWidth, int nHeight, size_t nWords)
{
    if (nWidth == m_nWidth && nHeight == m_nHeight && m_nWordsFormat == m_nFormat && m_words.size() == nWords)
        return true;
    m_bValid = false;
    m_words.clear();
    m_written.clear();
    m_spans.clear();
    m_nWidth = m_nHeight = 0;
    try {
        m_words.resize(nWords);
        m_written.assign(size_t(nHeight), {0, 0});
        m_spans.assign(size_t(nHeight), {0, 0});
    } catch (const std::bad_alloc&) {
        m_words.clear();
        m_written.clear();
        m_spans.clear();
        return false;
    }
    m_nWidth = nWidth, m_nHeight = nHeight, m_nWordsFormat = m_nFormat;
    for (int y = 0; y < nHeight; ++y) ClearRow(y, m_words.data());
    return true;
}

void CKwShdConverter::Plan(const CRows* pCovered)
{
    // In the 4:2:2 word form each row is converted over its covered span,
    // widened to whole pixel pairs (the odd pixel after it carries the
    // chroma of the last one), and what an earlier frame wrote outside it
    // becomes the clear word again, which no setting changes. The other
    // forms convert a covered row whole.
    const int nWidth = m_nWidth;
    for (int y = 0; y < m_nHeight; ++y) {
        int a = 0, b = nWidth;
        if (pCovered) {
            a = std::clamp((*pCovered)[size_t(y)].first, 0, nWidth);
            b = std::clamp((*pCovered)[size_t(y)].second, 0, nWidth);
        }
        if (a >= b) a = b = 0;
        else if (m_nFormat != 1) a = 0, b = nWidth;
        a &= ~1;
        b = std::min(nWidth, (b + 1) & ~1);
        m_spans[size_t(y)] = {a, b};
    }
}

uint64_t CKwShdConverter::Write(const uint32_t* pSrc, uint32_t* pWords, CRows& written, bool bStream)
{
    const int nWidth = m_nWidth, nHeight = m_nHeight;
    size_t nWork = 0;
    for (const auto& [a, b] : m_spans) nWork += size_t(b - a);
    // Two parts of about equal work when the rows are split: a caption
    // rarely covers the frame evenly.
    int nSplit = nHeight;
    for (size_t nDone = 0, y = 0; y < size_t(nHeight); ++y) {
        nDone += size_t(m_spans[y].second - m_spans[y].first);
        if (nDone * 2 >= nWork) {
            nSplit = int(y) + 1;
            break;
        }
    }
    const uint64_t nRowWords = WordsFor(m_nFormat, nWidth, nHeight) / size_t(nHeight);
    std::atomic<uint64_t> nAllWritten {0};
    const auto rows = [&](int nBegin, int nEnd) {
        uint64_t nConverted = 0, nCleared = 0, nWritten = 0;
        // Words streamed into a reader's surface are not read back: the
        // row above's, whose repeats a row takes, are kept here.
        thread_local std::vector<uint32_t> t_words[2];
        int nAbove = -1;   // t_words holding the row above, when it was converted
        std::pair<int, int> above;
        const auto fill = bStream ? KwStreamFill : KwFill;
        for (int y = nBegin; y < nEnd; ++y) {
            const auto [a, b] = m_spans[size_t(y)];
            const auto [wa, wb] = written[size_t(y)];
            if (m_nFormat == 1) {
                uint32_t* pRow = pWords + size_t(y) * size_t(nWidth);
                if (wa < std::min(a, wb)) fill(pRow + wa, size_t(std::min(a, wb) - wa), kClearWord);
                if (std::max(b, wa) < wb) fill(pRow + std::max(b, wa), size_t(wb - std::max(b, wa)), kClearWord);
                const auto nRowCleared = uint64_t(std::max(0, std::min(a, wb) - wa) + std::max(0, wb - std::max(b, wa)));
                nCleared += nRowCleared;
                nWritten += nRowCleared + uint64_t(b - a);
            } else if (a == b && wa < wb) {
                ClearRow(y, pWords);
                nCleared += nRowWords;
                nWritten += nRowWords;
            }
            if (a < b && bStream && m_nFormat == 1) {
                // The row above's words are known where its span holds
                // this row's.
                const int nThis = nAbove == 1 ? 0 : 1;
                auto& words = t_words[size_t(nThis)];
                if (words.size() < size_t(nWidth)) words.resize(size_t(nWidth));
                const bool bAbove = nAbove >= 0 && above.first <= a && b <= above.second;
                const uint32_t* pRowSrc = pSrc + size_t(y) * size_t(nWidth);
                KwShdYuv10Row(pRowSrc + a, words.data() + a, size_t(b - a), m_tables, bAbove ? pRowSrc - nWidth + a : nullptr,
                              bAbove ? t_words[size_t(nAbove)].data() + a : nullptr);
                KwStreamRow(pWords + size_t(y) * size_t(nWidth) + a, words.data() + a, size_t(b - a));
                nAbove = nThis, above = {a, b};
                nConverted += 2 * uint64_t(b - a);
            } else if (a < b) {
                // The row above is done when this part converted it too.
                ConvertRow(pSrc, pWords, y, a, b, y > nBegin);
                nConverted += m_nFormat == 1 ? 2 * uint64_t(b - a) : uint64_t(b - a) + nRowWords;
                if (m_nFormat != 1) nWritten += nRowWords;
            }
            if (a >= b) nAbove = -1;
            written[size_t(y)] = {a, b};
        }
        // Seen by the reader's threads once its surface is queued.
        if (bStream) KwStreamFence();
        KwTallyFramePass(kKwPassShdConvert, 4 * nConverted);
        KwTallyFramePass(kKwPassShdClear, 4 * nCleared);
        nAllWritten.fetch_add(nWritten, std::memory_order_relaxed);
    };
    KwForRows(2, nWork, [&](int nBegin, int nEnd) { rows(nBegin == 0 ? 0 : nSplit, nEnd == 1 ? nSplit : nHeight); });
    return nAllWritten.load();
}

void* const* CKwShdConverter::Prepare(const uint32_t* pSrc, int nWidth, int nHeight, const CRows* pCovered)
{
    m_pPending = nullptr;
    if (!Converts(m_nFormat)) {
        m_hand[0] = const_cast<uint32_t*>(pSrc), m_hand[1] = nullptr;
        return m_hand;
    }
    const size_t nWords = WordsFor(m_nFormat, nWidth, nHeight);
    if (!pSrc || nWords == 0) return nullptr;
    if (pCovered && pCovered->size() < size_t(nHeight)) pCovered = nullptr;
    if (!Size(nWidth, nHeight, nWords)) return nullptr;
    // The own words hold this frame only once WriteOwn has run.
    m_bValid = false;
    m_hand[0] = m_words.data();
    m_hand[1] = m_nFormat == 2 ? m_words.data() + nWords / 2
              : m_nFormat == 3 ? m_words.data() + size_t(nWidth) * size_t(nHeight)
                               : nullptr;
    Plan(pCovered);
    m_pPending = pSrc;
    return m_hand;
}

void* const* CKwShdConverter::Convert(const uint32_t* pSrc, int nWidth, int nHeight, const CRows* pCovered,
                                      bool bChanged)
{
    if (m_bValid && !bChanged && Converts(m_nFormat) && pSrc && nWidth == m_nWidth && nHeight == m_nHeight &&
        m_nWordsFormat == m_nFormat && m_words.size() == WordsFor(m_nFormat, nWidth, nHeight))
        return m_hand;
    void* const* pp = Prepare(pSrc, nWidth, nHeight, pCovered);
    if (pp && Converts(m_nFormat)) WriteOwn();
    return pp;
}

void CKwShdConverter::WriteOwn()
{
    if (!m_pPending || m_bValid) return;
    Write(m_pPending, m_words.data(), m_written);
    m_bValid = true;
}

uint64_t CKwShdConverter::WriteInto(uint32_t* pDst, CRows& held)
{
    if (!m_pPending || m_nFormat != 1 || !pDst || held.size() != size_t(m_nHeight)) return 0;
    // The reader's surface is read a frame or more later, on another
    // thread, by which time the caches would have let it go: written
    // around them, no line of it is read before it is overwritten.
    return Write(m_pPending, pDst, held, true);
}

#endif  // HWY_ONCE
