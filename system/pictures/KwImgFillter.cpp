#include "system/pictures/KwImgFillter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "raster/KWFrameBuffer.h"
#include "raster/KWPixelKernels.h"
#include "raster/KWWorkerPool.h"

// The inner rows of the 3 x 3 filter are written once against Highway's
// portable vectors, built for every target and chosen at the first call.
// They run only where the integer rule and the vector arithmetic agree bit
// for bit (see FastKernel); every other pixel takes the scalar rule.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "system/pictures/KwImgFillter.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace kw_imgfilter {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// floor(x / d) through single precision: exact for x <= 255 * d and
// d < 65793, where a quotient that is not an integer stays further below
// the next integer than the rounding can reach.
template <class DU, class DF>
HWY_INLINE hn::Vec<DU> Quotient(DU du, DF df, hn::Vec<DU> x, hn::Vec<DF> d)
{
    const hn::RebindToSigned<DU> di;
    return hn::BitCast(du, hn::ConvertTo(di, hn::Div(hn::ConvertTo(df, hn::BitCast(di, x)), d)));
}

// Output pixels 0..n of a row whose every neighbour lies inside the
// picture: apRows[r] points at the pixel above (r 0), at (r 1) and below
// (r 2) the row's first output pixel. Answers how many pixels it wrote
// (whole vectors only).
size_t FilterInner(const uint32_t* const* apRows, uint32_t* HWY_RESTRICT pOut, size_t n, const int32_t* pK,
                   int32_t nTotal)
{
    const hn::ScalableTag<uint32_t> du;
    const hn::RebindToFloat<decltype(du)> df;
    const size_t N = hn::Lanes(du);
    const auto kFF = hn::Set(du, 0xFF);
    const auto zero = hn::Zero(du);
    const auto fTotal = hn::Set(df, static_cast<float>(nTotal));
    // With a total below 258, two colour sums share a lane without carrying
    // into each other (255 x 257 < 65536).
    const bool bPacked = nTotal < 258;
    const auto kFF00FF = hn::Set(du, 0x00FF00FF);
    size_t x = 0;
    for (; x + N <= n; x += N) {
        auto wk = zero, sa = zero, s0 = zero, s1 = zero, s2 = zero;
        for (int i = 0; i < 9; ++i) {
            if (pK[i] == 0) continue;
            const auto w = hn::Set(du, static_cast<uint32_t>(pK[i]));
            const auto p = hn::LoadU(du, apRows[i / 3] + x + (i % 3) - 1);
            const auto a = hn::ShiftRight<24>(p);
            const auto keyed = hn::Ne(a, zero);
            wk = hn::Add(wk, hn::IfThenElseZero(keyed, w));
            sa = hn::Add(sa, hn::Mul(a, w));
            const auto q = hn::IfThenElseZero(keyed, p);
            if (bPacked) {
                s0 = hn::Add(s0, hn::Mul(hn::And(q, kFF00FF), w));                     // blue, red
                s1 = hn::Add(s1, hn::Mul(hn::And(hn::ShiftRight<8>(q), kFF), w));      // green
            } else {
                s0 = hn::Add(s0, hn::Mul(hn::And(q, kFF), w));
                s1 = hn::Add(s1, hn::Mul(hn::And(hn::ShiftRight<8>(q), kFF), w));
                s2 = hn::Add(s2, hn::Mul(hn::And(hn::ShiftRight<16>(q), kFF), w));
            }
        }
        if (bPacked) {
            s2 = hn::ShiftRight<16>(s0);
            s0 = hn::And(s0, hn::Set(du, 0xFFFF));
        }
        const auto none = hn::Eq(wk, zero);
        const auto fk = hn::ConvertTo(df, hn::BitCast(hn::RebindToSigned<decltype(du)>(), hn::Max(wk, hn::Set(du, 1))));
        auto out = hn::ShiftLeft<24>(Quotient(du, df, sa, fTotal));
        out = hn::Or(out, hn::ShiftLeft<16>(Quotient(du, df, s2, fk)));
        out = hn::Or(out, hn::ShiftLeft<8>(Quotient(du, df, s1, fk)));
        out = hn::Or(out, Quotient(du, df, s0, fk));
        hn::StoreU(hn::IfThenZeroElse(none, out), du, pOut + x);
    }
    return x;
}

}  // namespace HWY_NAMESPACE
}  // namespace kw_imgfilter
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kw_imgfilter {
HWY_EXPORT(FilterInner);
}

namespace {

bool HasPixels(const CKWFrameBuffer* p)
{
    return p != nullptr && !p->IsBuffer() && p->GetWidth() > 0 && p->GetHeight() > 0;
}

int64_t Clamp255(int64_t v) { return std::clamp<int64_t>(v, 0, 255); }

// One output pixel by the integer rule, neighbours outside the picture left
// out. The sums are 64-bit and the results clamped, so kernels with
// negative or very large weights give a defined picture too; for weights of
// 0 and more the clamps never act and the signed divisions truncate as
// unsigned ones.
uint32_t FilterPixel(const uint32_t* pSrc, int nWidth, int nHeight, int x, int y, const int32_t* pK)
{
    int64_t s[4] = {0, 0, 0, 0}, wk = 0, wa = 0;
    for (int r = 0; r < 3; ++r) {
        const int yy = y - 1 + r;
        if (yy < 0 || yy >= nHeight) continue;
        for (int c = 0; c < 3; ++c) {
            const int xx = x - 1 + c;
            const int64_t w = pK[r * 3 + c];
            if (xx < 0 || xx >= nWidth || w == 0) continue;
            const uint32_t p = pSrc[static_cast<size_t>(yy) * nWidth + xx];
            wa += w;
            if ((p >> 24) == 0) continue;
            wk += w;
            for (int i = 0; i < 4; ++i) s[i] += static_cast<int64_t>((p >> (8 * i)) & 0xFF) * w;
        }
    }
    if (wk <= 0) return 0;
    const int64_t key = wa > 0 ? Clamp255(s[3] / wa) : 0;
    return static_cast<uint32_t>(key << 24 | Clamp255(s[2] / wk) << 16 | Clamp255(s[1] / wk) << 8 |
                                 Clamp255(s[0] / wk));
}

// The vector rows agree with FilterPixel when no weight is negative and the
// total keeps every sum and divisor in the exact range of Quotient.
bool FastKernel(const int32_t* pK, int32_t& nTotal)
{
    int64_t total = 0;
    for (int i = 0; i < 9; ++i) {
        if (pK[i] < 0) return false;
        total += pK[i];
    }
    if (total <= 0 || total > 65535) return false;
    nTotal = static_cast<int32_t>(total);
    return true;
}

}  // namespace

void CKwImgFillter::FlipVImage(CKWFrameBuffer* pFb)
{
    if (!HasPixels(pFb)) return;
    const size_t cbRow = static_cast<size_t>(pFb->GetWidth()) * 4;
    std::unique_ptr<BYTE[]> pRow(new (std::nothrow) BYTE[cbRow]);
    if (!pRow) return;
    BYTE* pBits = pFb->GetBufferByte();
    const DWORD nHeight = pFb->GetHeight();
    for (DWORD i = 0; i < nHeight / 2; ++i) {
        BYTE* pTop = pBits + cbRow * i;
        BYTE* pBottom = pBits + cbRow * (nHeight - 1 - i);
        std::memcpy(pRow.get(), pTop, cbRow);
        std::memcpy(pTop, pBottom, cbRow);
        std::memcpy(pBottom, pRow.get(), cbRow);
    }
}

void CKwImgFillter::ImageFilter(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, const int32_t (&k)[3][3])
{
    if (pDst == nullptr) return;
    if (!HasPixels(pSrc)) {
        pDst->DeleteFrameBuffer();
        return;
    }
    const int nWidth = static_cast<int>(pSrc->GetWidth()), nHeight = static_cast<int>(pSrc->GetHeight());
    if (pDst->IsBuffer() || pDst->GetWidth() != pSrc->GetWidth() || pDst->GetHeight() != pSrc->GetHeight()) {
        pDst->DeleteFrameBuffer();
        if (pDst->CreateFrameBuffer(nWidth, nHeight, 0) != 0) return;
    }
    const int32_t* pK = &k[0][0];
    const uint32_t* pIn = pSrc->GetBufferDWord();
    uint32_t* pOut = pDst->GetBufferDWord();
    int32_t nTotal = 0;
    const bool bFast = FastKernel(pK, nTotal) && nWidth >= 3;
    const size_t nPixels = static_cast<size_t>(nWidth) * nHeight;
    KwForRows(nHeight, nPixels, [&](int nBegin, int nEnd) {
        for (int y = nBegin; y < nEnd; ++y) {
            uint32_t* pRow = pOut + static_cast<size_t>(y) * nWidth;
            int x = 0;
            if (bFast && y > 0 && y + 1 < nHeight) {
                const uint32_t* apRows[3] = {pIn + static_cast<size_t>(y - 1) * nWidth + 1,
                                             pIn + static_cast<size_t>(y) * nWidth + 1,
                                             pIn + static_cast<size_t>(y + 1) * nWidth + 1};
                pRow[0] = FilterPixel(pIn, nWidth, nHeight, 0, y, pK);
                x = 1 + static_cast<int>(HWY_DYNAMIC_DISPATCH(kw_imgfilter::FilterInner)(
                            apRows, pRow + 1, static_cast<size_t>(nWidth - 2), pK, nTotal));
            }
            for (; x < nWidth; ++x) pRow[x] = FilterPixel(pIn, nWidth, nHeight, x, y, pK);
        }
    });
}

void CKwImgFillter::Key0Clear(CKWFrameBuffer* pFb)
{
    if (!HasPixels(pFb)) return;
    KwKey0Clear(pFb->GetBufferDWord(), static_cast<size_t>(pFb->GetWidth()) * pFb->GetHeight());
}

void CKwImgFillter::ConvertKeyImage(DWORD* pdw, DWORD dwCount)
{
    if (pdw == nullptr) return;
    for (DWORD i = 0; i < dwCount; ++i) {
        const DWORD a = pdw[i] >> 24;
        pdw[i] = 0xFF000000u | a << 16 | a << 8 | a;
    }
}

void CKwImgFillter::ConvertSelfKey(DWORD* pdw, DWORD dwCount)
{
    if (pdw != nullptr) KwSelfKeyRow(pdw, dwCount);
}

void CKwImgFillter::ConvertSelfKeyCol(DWORD* pdw, DWORD dwCount, DWORD dwBackColor)
{
    if (pdw != nullptr) KwSelfKeyColRow(pdw, dwCount, dwBackColor);
}

#endif  // HWY_ONCE
