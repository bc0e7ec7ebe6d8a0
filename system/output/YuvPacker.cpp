// The pixel conversion is written twice: once as the reference, one pixel
// at a time, and once against Highway's portable vectors, built for every
// target of the list and chosen at the first call. The vector form takes
// the same single-precision steps in the same order (this file is built
// without fused multiply-adds), clamps in single precision where the
// reference clamps in double (the limits are exact in both, so the result
// is the same float) and widens the chroma to double before its product,
// as the reference does, so both give the same bits.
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

const char* TargetName() { return hwy::TargetName(HWY_TARGET); }

// Chroma products in double: C x 896.0, truncated toward zero.
void ChromaToTen(const float* HWY_RESTRICT pC, size_t n, int32_t* HWY_RESTRICT pOut)
{
    const hn::ScalableTag<double> dd;
    const hn::Rebind<float, decltype(dd)> df;
    const hn::Rebind<int32_t, decltype(dd)> di;
    const size_t N = hn::Lanes(dd);
    const auto k896 = hn::Set(dd, 896.0);
    const auto k512 = hn::Set(di, 512);
    size_t x = 0;
    for (; x + N <= n; x += N) {
        const auto c = hn::PromoteTo(dd, hn::LoadU(df, pC + x));
        hn::StoreU(hn::Add(hn::DemoteTo(di, hn::Mul(c, k896)), k512), di, pOut + x);
    }
    for (; x < n; ++x) pOut[x] = int32_t(double(pC[x]) * 896.0) + 512;
}

void ConvertPixels(const uint32_t* HWY_RESTRICT pSrc, size_t n, int32_t* HWY_RESTRICT pY, int32_t* HWY_RESTRICT pCb,
                   int32_t* HWY_RESTRICT pCr, int32_t* HWY_RESTRICT pA)
{
    const hn::ScalableTag<int32_t> di;
    const hn::Rebind<float, decltype(di)> df;
    const size_t N = hn::Lanes(di);
    const auto kFF = hn::Set(di, 0xFF);
    const auto k255 = hn::Set(df, 255.0f);
    const auto kZero = hn::Zero(df), kOne = hn::Set(df, 1.0f);
    const auto kHalf = hn::Set(df, 0.5f), kMinusHalf = hn::Set(df, -0.5f);
    // A chunk's chroma waits here in single precision for its double step.
    constexpr size_t kChunk = 128;
    float aCb[kChunk], aCr[kChunk];
    size_t x = 0;
    while (x + N <= n) {
        const size_t nChunk = std::min(kChunk, (n - x) / N * N);
        for (size_t i = 0; i < nChunk; i += N) {
            const auto p = hn::LoadU(di, reinterpret_cast<const int32_t*>(pSrc + x + i));
            const auto b = hn::Div(hn::ConvertTo(df, hn::And(p, kFF)), k255);
            const auto g = hn::Div(hn::ConvertTo(df, hn::And(hn::ShiftRight<8>(p), kFF)), k255);
            const auto r = hn::Div(hn::ConvertTo(df, hn::And(hn::ShiftRight<16>(p), kFF)), k255);
            const auto a = hn::And(hn::ShiftRight<24>(p), kFF);
            auto y = hn::Add(hn::Add(hn::Mul(hn::Set(df, 0.2627f), r), hn::Mul(hn::Set(df, 0.678f), g)),
                             hn::Mul(hn::Set(df, 0.0593f), b));
            auto cb = hn::Add(hn::Sub(hn::Mul(hn::Set(df, -0.1396f), r), hn::Mul(hn::Set(df, 0.3604f), g)),
                              hn::Mul(kHalf, b));
            auto cr = hn::Sub(hn::Sub(hn::Mul(kHalf, r), hn::Mul(hn::Set(df, 0.4599f), g)),
                              hn::Mul(hn::Set(df, 0.0401f), b));
            y = hn::Min(hn::Max(y, kZero), kOne);
            cb = hn::Min(hn::Max(cb, kMinusHalf), kHalf);
            cr = hn::Min(hn::Max(cr, kMinusHalf), kHalf);
            hn::StoreU(hn::Add(hn::ConvertTo(di, hn::Mul(y, hn::Set(df, 876.0f))), hn::Set(di, 64)), di, pY + x + i);
            hn::StoreU(hn::Or(hn::ShiftLeft<2>(a), hn::ShiftRight<6>(a)), di, pA + x + i);
            hn::StoreU(cb, df, aCb + i);
            hn::StoreU(cr, df, aCr + i);
        }
        ChromaToTen(aCb, nChunk, pCb + x);
        ChromaToTen(aCr, nChunk, pCr + x);
        x += nChunk;
    }
    for (; x < n; ++x) CYuvPacker::PixelToYCrCbA(pSrc[x], pY[x], pCr[x], pCb[x], pA[x]);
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
HWY_EXPORT(TargetName);
} // namespace kw_yuv

void KwYuvConvertPixels(const uint32_t* pSrc, size_t n, int32_t* pY, int32_t* pCb, int32_t* pCr, int32_t* pA)
{
    HWY_DYNAMIC_DISPATCH(kw_yuv::ConvertPixels)(pSrc, n, pY, pCb, pCr, pA);
}

const char* KwYuvPackerTarget() { return HWY_DYNAMIC_DISPATCH(kw_yuv::TargetName)(); }

namespace {

// A v210 block: 48 pixels in 128 bytes (eight groups of six pixels in four
// words). Rows are converted eight blocks at a time, so the values never
// leave the stack.
constexpr size_t kBlockPixels = 48;
constexpr size_t kBlockBytes = 128;
constexpr size_t kRunPixels = kBlockPixels * 8;

// The frames are little-endian, as this machine is.
static_assert(std::endian::native == std::endian::little);
void StoreLE32(unsigned char* p, uint32_t v) { std::memcpy(p, &v, 4); }
void StoreLE16(unsigned char* p, uint32_t v)
{
    const uint16_t h = uint16_t(v);
    std::memcpy(p, &h, 2);
}

uint32_t Word(int32_t hi, int32_t mid, int32_t lo)
{
    return (uint32_t(hi) << 20) | (uint32_t(mid) << 10) | uint32_t(lo);
}

bool HasPixels(const CKWFrameBuffer* p) { return p && !p->IsBuffer() && p->GetWidth() > 0 && p->GetHeight() > 0; }

struct CConverted {
    int32_t y[kRunPixels], cb[kRunPixels], cr[kRunPixels], a[kRunPixels];
};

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
        CConverted c;
        for (size_t yRow = size_t(nBegin); yRow < size_t(nEnd); ++yRow) {
            unsigned char* pFill = m_pPlanes[0] + yRow * nLineBytes;
            unsigned char* pKey = m_pPlanes[1] + yRow * nLineBytes;
            for (size_t x = 0; x < nWidth; x += kRunPixels) {
                const size_t n = std::min(kRunPixels, nWidth - x);
                KwYuvConvertPixels(pSrc + yRow * nWidth + x, n, c.y, c.cb, c.cr, c.a);
                for (size_t i = 0; i < n; i += 6, pFill += 16, pKey += 16) {
                    const int32_t* Y = c.y + i;
                    const int32_t* A = c.a + i;
                    StoreLE32(pFill, Word(c.cr[i], Y[0], c.cb[i]));
                    StoreLE32(pFill + 4, Word(Y[2], c.cb[i + 2], Y[1]));
                    StoreLE32(pFill + 8, Word(c.cb[i + 4], Y[3], c.cr[i + 2]));
                    StoreLE32(pFill + 12, Word(Y[5], c.cr[i + 4], Y[4]));
                    StoreLE32(pKey, Word(512, A[0], 512));
                    StoreLE32(pKey + 4, Word(A[2], 512, A[1]));
                    StoreLE32(pKey + 8, Word(512, A[3], 512));
                    StoreLE32(pKey + 12, Word(A[5], 512, A[4]));
                }
            }
        }
    });
    return m_pPlanes;
}

unsigned char** CYuvPacker::PackPA16(const CKWFrameBuffer* pImage)
{
    if (!HasPixels(pImage) || pImage->GetWidth() % 2 != 0) return nullptr;
    const size_t nWidth = pImage->GetWidth(), nHeight = pImage->GetHeight();
    const size_t nPlaneBytes = nWidth * nHeight * 2;
    Reserve(uint64_t(nPlaneBytes) * 3);
    unsigned char* pYPlane = m_pBuffer;
    unsigned char* pCPlane = pYPlane + nPlaneBytes;
    unsigned char* pAPlane = pCPlane + nPlaneBytes;
    m_pPlanes[0] = pYPlane;
    m_pPlanes[1] = pAPlane;

    const uint32_t* pSrc = pImage->GetBufferDWord();
    const size_t nPixels = nWidth * nHeight;
    CConverted c;
    // Lines follow each other without padding, so the frame is one run of
    // pixel pairs.
    for (size_t x = 0; x < nPixels; x += kRunPixels) {
        const size_t n = std::min(kRunPixels, nPixels - x);
        KwYuvConvertPixels(pSrc + x, n, c.y, c.cb, c.cr, c.a);
        for (size_t i = 0; i < n; i += 2) {
            const size_t o = (x + i) * 2;
            StoreLE16(pYPlane + o, uint32_t(c.y[i]) << 6);
            StoreLE16(pYPlane + o + 2, uint32_t(c.y[i + 1]) << 6);
            StoreLE16(pCPlane + o, uint32_t(c.cb[i]) << 6);
            StoreLE16(pCPlane + o + 2, uint32_t(c.cr[i]) << 6);
            StoreLE16(pAPlane + o, uint32_t(c.a[i]) << 6);
            StoreLE16(pAPlane + o + 2, uint32_t(c.a[i + 1]) << 6);
        }
    }
    return m_pPlanes;
}

#endif // HWY_ONCE
