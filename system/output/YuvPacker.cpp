// The conversion and both packs are written twice: once as the reference,
// one pixel at a time, and once against Highway's portable vectors, built
// for every target of the list and chosen at the first call. The vector
// form gives the reference's bits by other steps where the reference's are
// slow (see CRgb and ChromaToTen), leaves out the reference's limits where
// they never act (see Luma and Chroma), and otherwise takes the same
// single-precision steps in the same order (this file is built without
// fused multiply-adds).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "system/output/YuvPacker.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <cstring>

#include "system/output/YuvPacker.h"

HWY_BEFORE_NAMESPACE();
namespace kw_yuv {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DI = hn::ScalableTag<int32_t>;
using DF = hn::Rebind<float, DI>;
using VI = hn::Vec<DI>;
using VF = hn::Vec<DF>;

const char* TargetName() { return hwy::TargetName(HWY_TARGET); }

// A whole number t with |t| < 2^22 as the low bits of an integer: the bits
// of 2^23 + t + nBias, 0x4B000000 above the value, which the packs mask
// off or shift out. Cheaper than a conversion, which guards against
// overflow.
HWY_INLINE VI Biased(VF t, int nBias)
{
    const DF df;
    return hn::BitCast(DI(), hn::Add(t, hn::Set(df, float(8388608 + nBias))));
}

// trunc(double(c) x 896.0), the reference's chroma step before its 512:
// the double product is exact, and so is its conversion, which truncates.
HWY_INLINE VI ChromaToTen(VF c)
{
    const DI di;
#if HWY_TARGET == HWY_SCALAR
    const hn::Rebind<double, DI> dd;
    return hn::DemoteTo(di, hn::Mul(hn::PromoteTo(dd, c), hn::Set(dd, 896.0)));
#elif HWY_TARGET == HWY_AVX2
    // Without the guard against overflow that the portable conversion
    // takes: |c x 896| <= 448.
    (void)di;
    const __m256d k = _mm256_set1_pd(896.0);
    const __m128i lo = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(c.raw)), k));
    const __m128i hi = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(c.raw, 1)), k));
    return VI{_mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1)};
#else
    const hn::Half<DF> dh;
    const hn::Repartition<double, DF> dd;
    const hn::Rebind<int32_t, decltype(dd)> dih;
    const auto ten = [&](hn::Vec<decltype(dh)> h) {
        return hn::DemoteTo(dih, hn::Mul(hn::PromoteTo(dd, h), hn::Set(dd, 896.0)));
    };
    return hn::Combine(di, ten(hn::UpperHalf(dh, c)), ten(hn::LowerHalf(dh, c)));
#endif
}

// A pixel's colour, each channel c as F = c / 255 x 2^24. F is made as
// X + X 2^-24 from X = c x 0x010101 (the byte three times, exact), rounded
// once: c / 255 = X 2^-24 (1 + 2^-24 + 2^-48 + ...), and the bits of that
// quotient repeat c's eight, so the part left out is never what decides a
// rounding (the test of every colour runs it on each target). F is the
// reference's r, g or b scaled by a power of two, so multiplying it by a
// weight scaled by 2^-24 gives the reference's product bit for bit.
struct CRgb {
    VF r, g, b;
};

constexpr float kUnitScale = 1.0f / 16777216;

HWY_INLINE VF Channel(VI p, int k)
{
    const DI di;
    const DF df;
    // Byte k of each pixel in the low three bytes of its lane.
    const uint32_t nPick = 0x80000000u | uint32_t(k) << 16 | uint32_t(k) << 8 | uint32_t(k);
    const VI offset = hn::Mul(hn::And(hn::Iota(di, 0), hn::Set(di, 3)), hn::Set(di, 0x04040404));
    const VI x3 = hn::TableLookupBytesOr0(p, hn::Add(hn::Set(di, int32_t(nPick)), offset));
    const VF x = hn::ConvertTo(df, x3);
    return hn::MulAdd(x, hn::Set(df, kUnitScale), x);
}

HWY_INLINE CRgb Colour(VI p) { return {Channel(p, 2), Channel(p, 1), Channel(p, 0)}; }

// A weight w for a channel F (see CRgb).
HWY_INLINE VF Weight(float w) { return hn::Set(DF(), w * kUnitScale); }

// The biased 10-bit Y (see Biased). Every weight is positive and the
// rounded products and sums only grow with each channel, so Y lies between
// black's 0 and white's sum, just below 1: the reference's limits to 0..1
// never act.
HWY_INLINE VI Luma(const CRgb& c)
{
    const DF df;
    const VF y = hn::Add(hn::Add(hn::Mul(Weight(0.2627f), c.r), hn::Mul(Weight(0.678f), c.g)),
                         hn::Mul(Weight(0.0593f), c.b));
    return Biased(hn::Trunc(hn::Mul(y, hn::Set(df, 876.0f))), 64);
}

// The 10-bit Cb and Cr less their 512. Each rounded sum moves one way with
// each channel, so its extremes are at the corners of the colour cube,
// where it is exactly -0.5 or 0.5 at worst: the reference's limits never
// act.
HWY_INLINE void Chroma(const CRgb& c, VI& cb, VI& cr)
{
    const VF fb = hn::Add(hn::Sub(hn::Mul(Weight(-0.1396f), c.r), hn::Mul(Weight(0.3604f), c.g)),
                          hn::Mul(Weight(0.5f), c.b));
    const VF fr = hn::Sub(hn::Sub(hn::Mul(Weight(0.5f), c.r), hn::Mul(Weight(0.4599f), c.g)),
                          hn::Mul(Weight(0.0401f), c.b));
    cb = ChromaToTen(fb);
    cr = ChromaToTen(fr);
}

HWY_INLINE VI Alpha(VI p)
{
    const hn::RebindToUnsigned<DI> du;
    const VI a = hn::BitCast(DI(), hn::ShiftRight<24>(hn::BitCast(du, p)));
    return hn::Or(hn::ShiftLeft<2>(a), hn::ShiftRight<6>(a));
}

// The value of a biased sample.
HWY_INLINE VI Ten(VI v) { return hn::And(v, hn::Set(DI(), 0x3FF)); }

void ConvertPixels(const uint32_t* HWY_RESTRICT pSrc, size_t n, int32_t* HWY_RESTRICT pY, int32_t* HWY_RESTRICT pCb,
                   int32_t* HWY_RESTRICT pCr, int32_t* HWY_RESTRICT pA)
{
    const DI di;
    const size_t N = hn::Lanes(di);
    const VI k512 = hn::Set(di, 512);
    size_t x = 0;
    for (; x + N <= n; x += N) {
        const VI p = hn::LoadU(di, reinterpret_cast<const int32_t*>(pSrc + x));
        const CRgb c = Colour(p);
        VI cb, cr;
        Chroma(c, cb, cr);
        hn::StoreU(Ten(Luma(c)), di, pY + x);
        hn::StoreU(hn::Add(cb, k512), di, pCb + x);
        hn::StoreU(hn::Add(cr, k512), di, pCr + x);
        hn::StoreU(Alpha(p), di, pA + x);
    }
    for (; x < n; ++x) CYuvPacker::PixelToYCrCbA(pSrc[x], pY[x], pCr[x], pCb[x], pA[x]);
}

// Six pixels of v210 by the reference: the fill's samples run Cb Y Cr Y,
// the key's 512 A 512 A, three samples to a word, low bits first.
void PackV210Group(const uint32_t* HWY_RESTRICT pSrc, uint32_t* HWY_RESTRICT pFill, uint32_t* HWY_RESTRICT pKey)
{
    int y[6], cb[6], cr[6], a[6];
    for (int i = 0; i < 6; ++i) CYuvPacker::PixelToYCrCbA(pSrc[i], y[i], cr[i], cb[i], a[i]);
    const auto word = [](int lo, int mid, int hi) { return uint32_t(lo) | uint32_t(mid) << 10 | uint32_t(hi) << 20; };
    pFill[0] = word(cb[0], y[0], cr[0]);
    pFill[1] = word(y[1], cb[2], y[2]);
    pFill[2] = word(cr[2], y[3], cb[4]);
    pFill[3] = word(y[4], cr[4], y[5]);
    pKey[0] = word(512, a[0], 512);
    pKey[1] = word(a[1], 512, a[2]);
    pKey[2] = word(512, a[3], 512);
    pKey[3] = word(a[4], 512, a[5]);
}

// One line of v210 (a width of whole groups). The pixels are read as pairs
// in threes, so that lane pair g of the three vectors holds the six pixels
// of group g, even pixels in even lanes; each group's four words are then
// put together in its own lanes, and only values of the even pixels cross
// to the odd lane beside them or back.
void PackV210Row(const uint32_t* HWY_RESTRICT pSrc, size_t nWidth, uint32_t* HWY_RESTRICT pFill,
                 uint32_t* HWY_RESTRICT pKey)
{
    const size_t nGroups = nWidth / 6;
    size_t g = 0;
#if HWY_TARGET != HWY_SCALAR
    const DI di;
    const hn::Repartition<uint64_t, DI> d64;
    const size_t G = hn::Lanes(d64);
    const VI k512Hi = hn::Set(di, 512 << 10), k512Ends = hn::Set(di, 512 | 512 << 20);
    const auto up = [&](VI v) { return hn::BitCast(di, hn::ShiftLeft<32>(hn::BitCast(d64, v))); };
    const auto down = [&](VI v) { return hn::BitCast(di, hn::ShiftRight<32>(hn::BitCast(d64, v))); };
    // Lane i takes lane i / 2 of the first or of the second half.
    const VI half = hn::ShiftRight<1>(hn::Iota(di, 0));
    HWY_ALIGN int32_t aFirst[HWY_MAX_BYTES / 4];
    hn::Store(half, di, aFirst);
    const auto kFirstHalf = hn::SetTableIndices(di, aFirst);
    HWY_ALIGN int32_t aSecond[HWY_MAX_BYTES / 4];
    hn::Store(hn::Add(half, hn::Set(di, int32_t(G))), di, aSecond);
    const auto kSecondHalf = hn::SetTableIndices(di, aSecond);
    const VI k512 = hn::Set(di, 512);
    const auto chroma = [&](const CRgb& c, VI& cb, VI& cr) {
        Chroma(c, cb, cr);
        cb = hn::Add(cb, k512);
        cr = hn::Add(cr, k512);
    };
    // G groups: their colours, Y and A.
    struct CSet {
        CRgb c[3];
        VI y[3], a[3];
    };
    const auto load = [&](const uint32_t* HWY_RESTRICT p6, CSet& s) {
        hn::Vec<decltype(d64)> q0, q1, q2;
        hn::LoadInterleaved3(d64, reinterpret_cast<const uint64_t*>(p6), q0, q1, q2);
        const VI p[3] = {hn::BitCast(di, q0), hn::BitCast(di, q1), hn::BitCast(di, q2)};
        HWY_UNROLL(3)
        for (int k = 0; k < 3; ++k) {
            s.c[k] = Colour(p[k]);
            s.y[k] = Ten(Luma(s.c[k]));
            s.a[k] = Alpha(p[k]);
        }
    };
    // The chroma of the even pixels of two vectors side by side.
    const auto evens = [&](const CRgb& hi, const CRgb& lo) {
        const DF df;
        return CRgb{hn::ConcatEven(df, hi.r, lo.r), hn::ConcatEven(df, hi.g, lo.g), hn::ConcatEven(df, hi.b, lo.b)};
    };
    // The four words of each group of a set, both planes; cb and cr
    // spread back to the even pixels' lanes.
    const auto store = [&](const CSet& s, const VI* cb, const VI* cr, size_t gAt) {
        const VI* y = s.y;
        const VI* a = s.a;
        // Odd lanes chosen from the first argument of OddEven.
        const VI w01 = hn::OddEven(hn::Or(y[0], up(hn::Or(hn::ShiftLeft<10>(cb[1]), hn::ShiftLeft<20>(y[1])))),
                                   hn::Or3(cb[0], hn::ShiftLeft<10>(y[0]), hn::ShiftLeft<20>(cr[0])));
        const VI w23 = hn::OddEven(hn::Or(up(hn::Or(y[2], hn::ShiftLeft<10>(cr[2]))), hn::ShiftLeft<20>(y[2])),
                                   hn::Or3(cr[1], down(hn::ShiftLeft<10>(y[1])), hn::ShiftLeft<20>(cb[2])));
        const VI k01 = hn::OddEven(hn::Or3(a[0], k512Hi, up(hn::ShiftLeft<20>(a[1]))),
                                   hn::Or(k512Ends, hn::ShiftLeft<10>(a[0])));
        const VI k23 = hn::OddEven(hn::Or3(up(a[2]), k512Hi, hn::ShiftLeft<20>(a[2])),
                                   hn::Or(k512Ends, down(hn::ShiftLeft<10>(a[1]))));
        hn::StoreInterleaved2(hn::BitCast(d64, w01), hn::BitCast(d64, w23), d64,
                              reinterpret_cast<uint64_t*>(pFill + 4 * gAt));
        hn::StoreInterleaved2(hn::BitCast(d64, k01), hn::BitCast(d64, k23), d64,
                              reinterpret_cast<uint64_t*>(pKey + 4 * gAt));
    };
    // Two sets at a time, so that their even pixels fill three chroma
    // vectors whole.
    for (; g + 2 * G <= nGroups; g += 2 * G) {
        CSet s0, s1;
        VI cb0, cr0, cb1, cr1, cb2, cr2;
        load(pSrc + 6 * g, s0);
        chroma(evens(s0.c[1], s0.c[0]), cb0, cr0);
        load(pSrc + 6 * (g + G), s1);
        chroma(evens(s1.c[1], s1.c[0]), cb1, cr1);
        chroma(evens(s1.c[2], s0.c[2]), cb2, cr2);
        const VI aCb0[3] = {hn::TableLookupLanes(cb0, kFirstHalf), hn::TableLookupLanes(cb0, kSecondHalf),
                            hn::TableLookupLanes(cb2, kFirstHalf)};
        const VI aCr0[3] = {hn::TableLookupLanes(cr0, kFirstHalf), hn::TableLookupLanes(cr0, kSecondHalf),
                            hn::TableLookupLanes(cr2, kFirstHalf)};
        store(s0, aCb0, aCr0, g);
        const VI aCb1[3] = {hn::TableLookupLanes(cb1, kFirstHalf), hn::TableLookupLanes(cb1, kSecondHalf),
                            hn::TableLookupLanes(cb2, kSecondHalf)};
        const VI aCr1[3] = {hn::TableLookupLanes(cr1, kFirstHalf), hn::TableLookupLanes(cr1, kSecondHalf),
                            hn::TableLookupLanes(cr2, kSecondHalf)};
        store(s1, aCb1, aCr1, g + G);
    }
    for (; g + G <= nGroups; g += G) {
        CSet s;
        load(pSrc + 6 * g, s);
        VI cb01, cr01, cb2, cr2;
        chroma(evens(s.c[1], s.c[0]), cb01, cr01);
        chroma(evens(s.c[2], s.c[2]), cb2, cr2);
        const VI aCb[3] = {hn::TableLookupLanes(cb01, kFirstHalf), hn::TableLookupLanes(cb01, kSecondHalf),
                           hn::TableLookupLanes(cb2, kFirstHalf)};
        const VI aCr[3] = {hn::TableLookupLanes(cr01, kFirstHalf), hn::TableLookupLanes(cr01, kSecondHalf),
                           hn::TableLookupLanes(cr2, kFirstHalf)};
        store(s, aCb, aCr, g);
    }
#endif
    for (; g < nGroups; ++g) PackV210Group(pSrc + 6 * g, pFill + 4 * g, pKey + 4 * g);
}

// n pixels (an even count) of PA16: each sample a 16-bit word holding the
// 10-bit value in its top bits; Y and A a word a pixel, Cb and Cr one pair
// for each pixel pair. A pair's two words are one 32-bit lane, the even
// pixel's in its low half.
void PackPA16Row(const uint32_t* HWY_RESTRICT pSrc, size_t n, uint16_t* HWY_RESTRICT pY, uint16_t* HWY_RESTRICT pC,
                 uint16_t* HWY_RESTRICT pA)
{
    const size_t nPairs = n / 2;
    size_t i = 0;
    const auto scalarPair = [&] {
        int y0, y1, cb, cr, a0, a1, unused0, unused1;
        CYuvPacker::PixelToYCrCbA(pSrc[2 * i], y0, cr, cb, a0);
        CYuvPacker::PixelToYCrCbA(pSrc[2 * i + 1], y1, unused0, unused1, a1);
        pY[2 * i] = uint16_t(y0 << 6);
        pY[2 * i + 1] = uint16_t(y1 << 6);
        pC[2 * i] = uint16_t(cb << 6);
        pC[2 * i + 1] = uint16_t(cr << 6);
        pA[2 * i] = uint16_t(a0 << 6);
        pA[2 * i + 1] = uint16_t(a1 << 6);
    };
#if HWY_TARGET != HWY_SCALAR
    const DI di;
    const size_t N = hn::Lanes(di);
    const hn::Repartition<uint16_t, DI> d16;
    const hn::RebindToUnsigned<DI> du;
    // The even pixel's word from lo's low half, the odd one's from hi's
    // high half.
    const auto halves = [&](VI hi, VI lo) {
        return hn::BitCast(di, hn::OddEven(hn::BitCast(d16, hi), hn::BitCast(d16, lo)));
    };
    const auto right16 = [&](VI v) { return hn::BitCast(di, hn::ShiftRight<16>(hn::BitCast(du, v))); };
    const auto right8 = [&](VI v) { return hn::BitCast(di, hn::ShiftRight<8>(hn::BitCast(du, v))); };
    // Both chroma samples' 512, each shifted to the top of its half.
    const VI kChromaBias = hn::Set(di, int32_t(512u << 6 | 512u << 22));
    const VI kAlphaHigh = hn::Set(di, int32_t(0xFF00FF00u)), kAlphaLow = hn::Set(di, 0x00C000C0);
    for (; i + N <= nPairs; i += N) {
        VI p0, p1;
        hn::LoadInterleaved2(di, reinterpret_cast<const int32_t*>(pSrc + 2 * i), p0, p1);
        const CRgb c0 = Colour(p0);
        VI cb, cr;
        Chroma(c0, cb, cr);
        // Y: the bias of each shifts out of its half.
        const VI y = halves(hn::ShiftLeft<22>(Luma(Colour(p1))), hn::ShiftLeft<6>(Luma(c0)));
        // Cb and Cr are signed here; their sum with the bias carries right.
        const VI c = hn::Add(hn::Add(hn::ShiftLeft<6>(cb), hn::ShiftLeft<22>(cr)), kChromaBias);
        // A shifted left by 6 is the alpha byte over its own top two bits.
        const VI h = halves(p1, right16(p0));
        const VI a = hn::Or(hn::And(h, kAlphaHigh), hn::And(right8(h), kAlphaLow));
        hn::StoreU(y, di, reinterpret_cast<int32_t*>(pY + 2 * i));
        hn::StoreU(c, di, reinterpret_cast<int32_t*>(pC + 2 * i));
        hn::StoreU(a, di, reinterpret_cast<int32_t*>(pA + 2 * i));
    }
#endif
    for (; i < nPairs; ++i) scalarPair();
}

} // namespace HWY_NAMESPACE
} // namespace kw_yuv
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include <bit>
#include <climits>

#include "raster/KWFrameBuffer.h"
#include "raster/KWWorkerPool.h"

namespace kw_yuv {
HWY_EXPORT(ConvertPixels);
HWY_EXPORT(PackV210Row);
HWY_EXPORT(PackPA16Row);
HWY_EXPORT(TargetName);
} // namespace kw_yuv

void KwYuvConvertPixels(const uint32_t* pSrc, size_t n, int32_t* pY, int32_t* pCb, int32_t* pCr, int32_t* pA)
{
    HWY_DYNAMIC_DISPATCH(kw_yuv::ConvertPixels)(pSrc, n, pY, pCb, pCr, pA);
}

const char* KwYuvPackerTarget() { return HWY_DYNAMIC_DISPATCH(kw_yuv::TargetName)(); }

namespace {

// A v210 block: 48 pixels in 128 bytes (eight groups of six pixels in four
// words).
constexpr size_t kBlockPixels = 48;
constexpr size_t kBlockBytes = 128;

// The frames are little-endian, as this machine is, so the words and
// halves are stored as they are.
static_assert(std::endian::native == std::endian::little);

bool HasPixels(const CKWFrameBuffer* p) { return p && !p->IsBuffer() && p->GetWidth() > 0 && p->GetHeight() > 0; }

} // namespace

CYuvPacker::~CYuvPacker() { delete[] m_pBuffer; }

void CYuvPacker::PixelToYCrCbA(uint32_t dwPixel, int& nY, int& nCr, int& nCb, int& nA)
{
    const float r = float((dwPixel >> 16) & 0xFF) / 255.0f;
    const float g = float((dwPixel >> 8) & 0xFF) / 255.0f;
    const float b = float(dwPixel & 0xFF) / 255.0f;
    float y = 0.2627f * r + 0.678f * g + 0.0593f * b;
    float cb = -0.1396f * r - 0.3604f * g + 0.5f * b;
    float cr = 0.5f * r - 0.4599f * g - 0.0401f * b;
    y = float(std::clamp(double(y), 0.0, 1.0));
    cb = float(std::clamp(double(cb), -0.5, 0.5));
    cr = float(std::clamp(double(cr), -0.5, 0.5));
    nY = int(y * 876.0f) + 64;
    nCb = int(double(cb) * 896.0) + 512;
    nCr = int(double(cr) * 896.0) + 512;
    const int a = int(dwPixel >> 24);
    nA = (a << 2) | (a >> 6);
}

void CYuvPacker::PixelToYA(uint32_t dwPixel, int& nY, int& nA)
{
    const float r = float((dwPixel >> 16) & 0xFF) / 255.0f;
    const float g = float((dwPixel >> 8) & 0xFF) / 255.0f;
    const float b = float(dwPixel & 0xFF) / 255.0f;
    float y = 0.2627f * r + 0.678f * g + 0.0593f * b;
    y = float(std::clamp(double(y), 0.0, 1.0));
    nY = int(y * 876.0f) + 64;
    const int a = int(dwPixel >> 24);
    nA = (a << 2) | (a >> 6);
}

void CYuvPacker::Reserve(uint64_t nSize)
{
    if (nSize == m_nBufferSize && m_pBuffer) return;
    delete[] m_pBuffer;
    m_pBuffer = nullptr;
    m_nBufferSize = 0;
    m_pBuffer = new unsigned char[nSize];
    m_nBufferSize = nSize;
}

unsigned char** CYuvPacker::PackV210(const CKWFrameBuffer* pImage)
{
    if (!HasPixels(pImage) || pImage->GetWidth() % kBlockPixels != 0) return nullptr;
    const size_t nWidth = pImage->GetWidth(), nHeight = pImage->GetHeight();
    const size_t nLineBytes = nWidth / kBlockPixels * kBlockBytes;
    // The frame size is a 32-bit count on the receiving side.
    const uint64_t nSize = uint64_t(nLineBytes) * nHeight * 2;
    if (nSize > uint64_t(INT32_MAX)) return nullptr;
    Reserve(nSize);
    m_pPlanes[0] = m_pBuffer;
    m_pPlanes[1] = m_pBuffer + nSize / 2;

    const uint32_t* pSrc = pImage->GetBufferDWord();
    // Rows pack on their own, so they may be split over the frame threads.
    KwForRows(int(nHeight), nWidth * nHeight, [&](int nBegin, int nEnd) {
        for (size_t yRow = size_t(nBegin); yRow < size_t(nEnd); ++yRow)
            HWY_DYNAMIC_DISPATCH(kw_yuv::PackV210Row)(pSrc + yRow * nWidth, nWidth,
                                                      reinterpret_cast<uint32_t*>(m_pPlanes[0] + yRow * nLineBytes),
                                                      reinterpret_cast<uint32_t*>(m_pPlanes[1] + yRow * nLineBytes));
    });
    return m_pPlanes;
}

unsigned char** CYuvPacker::PackPA16(const CKWFrameBuffer* pImage)
{
    if (!HasPixels(pImage) || pImage->GetWidth() % 2 != 0) return nullptr;
    const size_t nWidth = pImage->GetWidth(), nHeight = pImage->GetHeight();
    const size_t nPlaneBytes = nWidth * nHeight * 2;
    Reserve(uint64_t(nPlaneBytes) * 3);
    uint16_t* pYPlane = reinterpret_cast<uint16_t*>(m_pBuffer);
    uint16_t* pCPlane = pYPlane + nWidth * nHeight;
    uint16_t* pAPlane = pCPlane + nWidth * nHeight;
    m_pPlanes[0] = m_pBuffer;
    m_pPlanes[1] = m_pBuffer + nPlaneBytes * 2;

    const uint32_t* pSrc = pImage->GetBufferDWord();
    // Lines follow each other without padding and the width is even, so
    // any run of whole rows is a run of pixel pairs.
    KwForRows(int(nHeight), nWidth * nHeight, [&](int nBegin, int nEnd) {
        const size_t nFirst = size_t(nBegin) * nWidth, n = size_t(nEnd - nBegin) * nWidth;
        HWY_DYNAMIC_DISPATCH(kw_yuv::PackPA16Row)(pSrc + nFirst, n, pYPlane + nFirst, pCPlane + nFirst,
                                                  pAPlane + nFirst);
    });
    return m_pPlanes;
}

#endif // HWY_ONCE
