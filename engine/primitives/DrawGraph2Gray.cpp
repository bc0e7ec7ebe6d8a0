// CDrawGraph2's coverage helpers: the reduction of super-sampled 1-bit
// rasters to coverage, and the copies, unions, masks and knock-outs the
// drawing pipeline, the characters and the text blocks combine coverages
// with. Positions come from caption geometry and may lie anywhere, so
// every placement is clipped or checked in 64 bits before a row is touched.

#include "engine/primitives/DrawGraph2.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/primitives/KWDecorateInternal.h"
#include "raster/GraphScan.h"
#include "raster/KWBitKernels.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWMonoBitmap.h"
#include "raster/KWPixelKernels.h"
#include "raster/KWWorkerPool.h"

using namespace kw::deco;

namespace {

// Set bits of each 8-bit lane of a 64-bit word, the lanes summed in place.
inline uint64_t LaneBits8(uint64_t v)
{
    // Each bit pair becomes its own count without a carry between pairs: 11 is 3 - 1 = 2. Pairs
    // are then added into nibbles and nibbles into bytes, so the byte 0xF1 ends as 5.
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    return (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
}

// Set bits of each 4-bit lane (0 to 4 each).
inline uint64_t LaneBits4(uint64_t v)
{
    // The same folding as in LaneBits8, stopped one step earlier, so both nibbles of a byte keep
    // their own count: 0xF1 gives 4 and 1.
    v = v - ((v >> 1) & 0x5555555555555555ull);
    return (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
}

// The memcpy lets p have any alignment, but all 8 bytes must be readable. Callers take bits 8 * i
// and up as the byte p[i], which relies on little-endian order.
inline uint64_t Load64(const BYTE* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Bytes from one coverage row to the next, the width rounded up to even: 5 gives 6, 6 stays 6. The
// reducers step through pOut by this, so it has to equal the row pitch of the bitmap they fill.
inline size_t GrayLine(int nWidth) { return (size_t(nWidth) + 1) / 2 * 2; }

// Only the upper end is clamped; a negative v would wrap in the cast, so callers pass sums that
// are zero or more.
inline BYTE Clamp255(int v) { return BYTE(v > 255 ? 255 : v); }

// The overlap of a w x h source (clipped to the source's own size) placed
// at (x, y) of dst: false when empty.
struct COverlap {
    // Half-open: x1 and y1 are the first column and row past the overlap.
    int64_t x0, y0, x1, y1; // in dst
    // A dst pixel (c, r) reads the source at (c - dx, r - dy); either offset may be negative.
    int64_t dx, dy;         // src position in dst
};

bool Overlap(const CKWGrayBitmap* pDst, int64_t x, int64_t y, const CKWGrayBitmap* pSrc, int64_t w, int64_t h,
             COverlap& o)
{
    // On this exit o is left unset, so a caller that goes on after false must fill it itself.
    if (!HasPixels(pDst) || !HasPixels(pSrc)) return false;
    // The size is cut to the source before the position is added. With x = -3, w = 10 and a source
    // 8 wide, w becomes 8 and the overlap is dst columns 0 to 4, fed by source columns 3 to 7. A
    // negative w ends with x1 below x0 and so counts as empty.
    w = std::min<int64_t>(w, pSrc->m_nWidth);
    h = std::min<int64_t>(h, pSrc->m_nHeight);
    o.x0 = std::max<int64_t>(0, x);
    o.y0 = std::max<int64_t>(0, y);
    o.x1 = std::min<int64_t>(pDst->m_nWidth, x + w);
    o.y1 = std::min<int64_t>(pDst->m_nHeight, y + h);
    o.dx = x;
    o.dy = y;
    return o.x0 < o.x1 && o.y0 < o.y1;
}

} // namespace

// ------------------------------------------------------------------ reduction

void CDrawGraph2::MonoToGrayX1(const BYTE* pIn, BYTE* pOut, int nWidth, int nHeight)
{
    // The input pitch is derived from nWidth, so nWidth must be the padded width, a multiple of 8
    // here; an unpadded one would shear the rows.
    const size_t nInLine = size_t(nWidth) / 8, nOutLine = GrayLine(nWidth);
    for (int r = 0; r < nHeight; ++r) {
        const BYTE* p = pIn + size_t(r) * nInLine;
        BYTE* q = pOut + size_t(r) * nOutLine;
        // The leftmost pixel is the highest bit: column 10 tests 0x20 of byte 1.
        for (int c = 0; c < nWidth; ++c) q[c] = (p[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
    }
}

// An output pixel gathers 4 x 4 samples, and each counts 16: 8 set samples give 128, and all 16
// give 256, which is clamped to 255. nWidth must be even, as a whole input byte always yields two
// pixels.
void CDrawGraph2::MonoToGrayX4(const BYTE* pIn, BYTE* pOut, int nWidth, int nHeight)
{
    // One input byte holds two output pixels: its high nibble the first.
    const size_t nInLine = size_t(nWidth) / 2, nOutLine = GrayLine(nWidth);
    for (int r = 0; r < nHeight; ++r) {
        const BYTE* p = pIn + size_t(r) * 4 * nInLine;
        BYTE* q = pOut + size_t(r) * nOutLine;
        size_t b = 0;
        // Eight input bytes make sixteen pixels at a time. The bound keeps Load64 inside the row,
        // and a lane sums to at most 4 * 4 = 16, so no lane carries into its neighbour.
        for (; b + 8 <= nInLine; b += 8) {
            uint64_t hi = 0, lo = 0;
            for (int k = 0; k < 4; ++k) {
                const uint64_t n = LaneBits4(Load64(p + k * nInLine + b));
                hi += (n >> 4) & 0x0F0F0F0F0F0F0F0Full;
                lo += n & 0x0F0F0F0F0F0F0F0Full;
            }
            for (int i = 0; i < 8; ++i) {
                const int h = int((hi >> (8 * i)) & 0xFF), l = int((lo >> (8 * i)) & 0xFF);
                q[2 * (b + i)] = Clamp255(16 * h);
                q[2 * (b + i) + 1] = Clamp255(16 * l);
            }
        }
        // The bytes left over use the same weights, so a pixel's value does not depend on which
        // loop made it.
        for (; b < nInLine; ++b) {
            int h = 0, l = 0;
            for (int k = 0; k < 4; ++k) {
                const BYTE v = p[k * nInLine + b];
                h += __builtin_popcount(v >> 4);
                l += __builtin_popcount(v & 0x0F);
            }
            q[2 * b] = Clamp255(16 * h);
            q[2 * b + 1] = Clamp255(16 * l);
        }
    }
}

// One input byte is one pixel's share of a sample row, so eight rows give 64 samples worth 4 each:
// 32 set samples give 128, and 64 give 256, clamped to 255.
void CDrawGraph2::MonoToGrayX8(const BYTE* pIn, BYTE* pOut, int nWidth, int nHeight)
{
    const size_t nInLine = size_t(nWidth), nOutLine = GrayLine(nWidth);
    for (int r = 0; r < nHeight; ++r) {
        const BYTE* p = pIn + size_t(r) * 8 * nInLine;
        BYTE* q = pOut + size_t(r) * nOutLine;
        size_t c = 0;
        for (; c + 8 <= nInLine; c += 8) {
            // Eight rows of at most 8 bits a lane stay below 256.
            uint64_t n = 0;
            for (int k = 0; k < 8; ++k) n += LaneBits8(Load64(p + k * nInLine + c));
            for (int i = 0; i < 8; ++i) q[c + i] = Clamp255(4 * int((n >> (8 * i)) & 0xFF));
        }
        for (; c < nInLine; ++c) {
            int n = 0;
            for (int k = 0; k < 8; ++k) n += __builtin_popcount(p[k * nInLine + c]);
            q[c] = Clamp255(4 * n);
        }
    }
}

void CDrawGraph2::MonoToGrayX16(const BYTE* pIn, BYTE* pOut, int nWidth, int nHeight)
{
    // Sixteen samples across are two input bytes per output pixel.
    const size_t nInLine = size_t(nWidth) * 2, nOutLine = GrayLine(nWidth);
    // Output rows are independent, so a large figure's are split over the
    // worker; its threshold counts frame pixels, and 64 samples count as one.
    KwForRows(nHeight, size_t(nWidth) * size_t(nHeight) * 4, [&](int nBegin, int nEnd) {
        for (int r = nBegin; r < nEnd; ++r)
            KwCount16x16Row(pIn + size_t(r) * 16 * nInLine, nInLine, pOut + size_t(r) * nOutLine, size_t(nWidth));
    });
}

namespace {

// This check has to come before ReduceRows, whose default branch treats every other scale as 16.
bool KnownScale(int nScale) { return nScale == 1 || nScale == 4 || nScale == 8 || nScale == 16; }

void ReduceRows(int nScale, const BYTE* pIn, BYTE* pOut, int nWidth, int nRows)
{
    switch (nScale) {
    case 1: CDrawGraph2::MonoToGrayX1(pIn, pOut, nWidth, nRows); break;
    case 4: CDrawGraph2::MonoToGrayX4(pIn, pOut, nWidth, nRows); break;
    case 8: CDrawGraph2::MonoToGrayX8(pIn, pOut, nWidth, nRows); break;
    default: CDrawGraph2::MonoToGrayX16(pIn, pOut, nWidth, nRows); break;
    }
}

// The padded rows of a raster nLine bytes a row reduce whole; the result
// then drops the columns that only the padding fed. fnReduce fills the
// padded coverage, nPadded wide; false leaves pOut empty.
template <typename F>
void ReducePadded(int nScale, uint64_t nLine, LONG nWidth, LONG nHeight, CKWGrayBitmap* pOut, F&& fnReduce)
{
    // The width that fills whole input lines. A 16-byte line at scale 4 holds 32 pixels; if the
    // raster is 100 samples wide, only 25 of them are kept below.
    const int nPadded = int(nLine * 8 / uint64_t(nScale));
    // The division drops samples short of a whole pixel at the right and bottom; a figure smaller
    // than one pixel leaves pOut as it came.
    const int nW = nWidth / nScale, nH = nHeight / nScale;
    if (nW < 1 || nH < 1) return;
    CKWGrayBitmap full;
    // Without padding columns the reduction goes straight into pOut, which saves the second bitmap
    // and the copy.
    CKWGrayBitmap* pFull = nPadded == nW ? pOut : &full;
    if (pFull->Create(nPadded, nH) != 0) return;
    if (!fnReduce(pFull, nPadded, nH)) {
        // When pFull is pOut, a failed reduction may have filled some of its rows, and they must
        // not pass for a result.
        pOut->Delete();
        return;
    }
    if (pFull == pOut) return;
    if (pOut->Create(nW, nH) != 0) return;
    for (int r = 0; r < nH; ++r) std::memcpy(Row(pOut, r), Row(pFull, r), size_t(nW));
}

} // namespace

int CDrawGraph2::MakeAntiGray(int nScale, CKWMonoBitmap* pIn, CKWGrayBitmap* pOut)
{
    // Without an output the call only answers whether the scale is supported.
    if (!pOut) return KnownScale(nScale) ? 0 : -1;
    // Emptied before any other check, so an old picture never survives an early return.
    pOut->Delete();
    if (!KnownScale(nScale)) return -1;
    // A missing or empty raster is no error: the result is 0 with pOut empty. Callers therefore
    // test pOut for pixels and not the return value alone.
    if (!pIn || !pIn->m_pData || pIn->m_nWidth < 1 || pIn->m_nHeight < 1) return 0;
    ReducePadded(nScale, pIn->m_dwLineByte, pIn->m_nWidth, pIn->m_nHeight, pOut,
                 [&](CKWGrayBitmap* pFull, int nPadded, int nH) {
                     // nPadded was derived from m_dwLineByte, so the input pitch the reducer
                     // computes from it matches the raster's own.
                     ReduceRows(nScale, pIn->m_pData, pFull->m_pData, nPadded, nH);
                     return true;
                 });
    return 0;
}

int CDrawGraph2::MakeAntiGrayBands(int nScale, const CGraphScanCanvas& canvas, CKWGrayBitmap* pOut)
{
    if (!pOut) return KnownScale(nScale) ? 0 : -1;
    pOut->Delete();
    if (!KnownScale(nScale)) return -1;
    // A canvas that is not banded also returns 0 and leaves pOut empty.
    if (!canvas.IsBanded()) return 0;
    const uint64_t nLine = CKWMonoBitmap::LineBytes(canvas.GetWidth());
    ReducePadded(nScale, nLine, canvas.GetWidth(), canvas.GetHeight(), pOut,
                 [&](CKWGrayBitmap* pFull, int nPadded, int nH) {
        // Bands of whole output rows and about half a megabyte of samples:
        // each is drawn, reduced and dropped while it is still in the cache.
        const LONG nBandRows = LONG(std::max<uint64_t>(1, (uint64_t{1} << 19) / nLine / uint64_t(nScale)) * uint64_t(nScale));
        // The band height is a multiple of nScale, so no output pixel is split between two bands.
        // Lines of 1024 bytes at scale 8 give 512 rows; a line too long for the budget still gets
        // nScale rows.
        return canvas.DrawBands(nBandRows, [&](LONG nTop, const CKWMonoBitmap& band) {
            // Rows short of a whole pixel at the bottom are dropped, as whole.
            const int nRows = std::min(int(band.m_nHeight / nScale), nH - int(nTop / nScale));
            if (nRows > 0) ReduceRows(nScale, band.m_pData, Row(pFull, nTop / nScale), nPadded, nRows);
        }) == 0;
    });
    return 0;
}

// ---------------------------------------------------------------- whole copies

int CDrawGraph2::CopyGrayBitmap(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc)
{
    // The result is 1 on every path, a failed Create included, so only pDst itself shows whether
    // there is a copy.
    if (!pDst || pDst == pSrc) return 1;
    if (!HasPixels(pSrc)) {
        pDst->Delete();
        return 1;
    }
    // A destination of the same size keeps its buffer and is simply overwritten.
    if (pDst->m_nWidth != pSrc->m_nWidth || pDst->m_nHeight != pSrc->m_nHeight || !pDst->m_pData) {
        pDst->Delete();
        if (pDst->Create(pSrc->m_nWidth, pSrc->m_nHeight) != 0) return 1;
    }
    std::memcpy(pDst->m_pData, pSrc->m_pData, std::min(pDst->m_dwSize, pSrc->m_dwSize));
    return 1;
}

int CDrawGraph2::CopyGrayBitmap(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc, int x, int y, int w, int h)
{
    // Unlike the placements below, this crop is not clipped: a rectangle that leaves the source is
    // refused and pDst stays as it was.
    if (!pDst || !HasPixels(pSrc) || x < 0 || y < 0 || w <= 0 || h <= 0 ||
        int64_t(x) + w > pSrc->m_nWidth || int64_t(y) + h > pSrc->m_nHeight)
        return 0;
    // The crop is built aside and swapped in last, so a failed Create leaves pDst untouched and
    // pDst may be pSrc itself.
    CKWGrayBitmap out;
    if (out.Create(w, h) != 0) return 0;
    for (int r = 0; r < h; ++r) std::memcpy(Row(&out, r), Row(pSrc, y + r) + x, size_t(w));
    pDst->Delete();
    pDst->Swap(out);
    return 1;
}

void CDrawGraph2::GrayClearBox(CKWGrayBitmap* pGray, int x, int y, int w, int h)
{
    if (!HasPixels(pGray) || w <= 0 || h <= 0) return;
    const int64_t x0 = std::max<int64_t>(0, x), y0 = std::max<int64_t>(0, y);
    const int64_t x1 = std::min<int64_t>(pGray->m_nWidth, int64_t(x) + w);
    const int64_t y1 = std::min<int64_t>(pGray->m_nHeight, int64_t(y) + h);
    // The test of x0 < x1 keeps a box wholly beside the bitmap from turning a negative length into
    // a huge size_t.
    for (int64_t r = y0; r < y1 && x0 < x1; ++r) std::memset(Row(pGray, LONG(r)) + x0, 0, size_t(x1 - x0));
}

namespace {

template <typename Pred>
void FaceMask(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc, Pred pred)
{
    // The same bitmap on both sides is left alone, since the Delete below would destroy the source
    // before it is read.
    if (!pDst || pDst == pSrc) return;
    pDst->Delete();
    if (!HasPixels(pSrc) || pDst->Create(pSrc->m_nWidth, pSrc->m_nHeight) != 0) return;
    for (LONG r = 0; r < pSrc->m_nHeight; ++r) {
        const BYTE* s = Row(pSrc, r);
        BYTE* d = Row(pDst, r);
        for (LONG c = 0; c < pSrc->m_nWidth; ++c) d[c] = pred(s[c]) ? 255 : 0;
    }
}

} // namespace

void CDrawGraph2::GrayCopyFaceMask(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc)
{
    // Any coverage at all counts: 1 already becomes 255.
    FaceMask(pDst, pSrc, [](BYTE v) { return v != 0; });
}

void CDrawGraph2::GrayCopyFaceMask2(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc)
{
    // Only full coverage counts, so soft edges drop out: 254 becomes 0.
    FaceMask(pDst, pSrc, [](BYTE v) { return v == 255; });
}

// ------------------------------------------------------------------ placements

int CDrawGraph2::ApendGrayBitmap(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc, int x, int y, int nMax)
{
    if (!HasPixels(pDst) || !HasPixels(pSrc)) return 0;
    // Only the right and bottom edges are checked; a negative x or y passes, while
    // ApendGrayBitmap2 refuses it.
    if (int64_t(x) + pSrc->m_nWidth > pDst->m_nWidth || int64_t(y) + pSrc->m_nHeight > pDst->m_nHeight) return 0;
    // The larger value suits shapes that overlap, the saturated sum shapes that share an edge: 100
    // on 200 gives 200 or 255.
    if (nMax) {
        ForOverlap(pDst, pSrc, x, y, [](BYTE* d, const BYTE* s, size_t n) { KwMaxBytes(d, s, n); });
    } else {
        ForOverlap(pDst, pSrc, x, y, [](BYTE* d, const BYTE* s, size_t n) { KwAddSatBytes(d, s, n); });
    }
    return 1;
}

int CDrawGraph2::ApendGrayBitmap2(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc, int x, int y)
{
    if (!HasPixels(pDst) || !HasPixels(pSrc) || x < 0 || y < 0 ||
        int64_t(x) + pSrc->m_nWidth > pDst->m_nWidth || int64_t(y) + pSrc->m_nHeight > pDst->m_nHeight)
        return 0;
    ForOverlap(pDst, pSrc, x, y, [](BYTE* d, const BYTE* s, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const int v = s[i];
            if (v == 0) continue;
            // The union of two independent coverages, v + d - v * d / 255: 128 on 128 gives 128 -
            // 64 + 128 = 192. The two shortcuts give what the formula would.
            d[i] = (d[i] == 0 || v == 255) ? BYTE(v) : Clamp255(v - v * d[i] / 255 + d[i]);
        }
    });
    return 1;
}

int CDrawGraph2::ApendGrayBitmapMaskFb(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc, CKWFrameBuffer* pFb, int x, int y)
{
    if (!HasPixels(pDst) || !HasPixels(pSrc) || !pFb || pFb->IsBuffer()) return 0;
    if (x < 0 || y < 0 || int64_t(x) + pSrc->m_nWidth > pDst->m_nWidth ||
        int64_t(y) + pSrc->m_nHeight > pDst->m_nHeight)
        return 0;
    // The key is read under src's own pixels, so fb must cover src.
    if (int64_t(pFb->GetWidth()) < pSrc->m_nWidth || int64_t(pFb->GetHeight()) < pSrc->m_nHeight) return 0;
    const DWORD* pKey = pFb->GetBufferDWord();
    const size_t nFbWidth = pFb->GetWidth();
    for (LONG r = 0; r < pSrc->m_nHeight; ++r) {
        const BYTE* s = Row(pSrc, r);
        BYTE* d = Row(pDst, y + r) + x;
        const DWORD* k = pKey + size_t(r) * nFbWidth;
        for (LONG c = 0; c < pSrc->m_nWidth; ++c) {
            if (!s[c]) continue;
            // A key pixel with a nonzero top byte adds the source, any other subtracts it. With d
            // = 100 and s = 180 that is 280 or -80, clamped to 255 or 0.
            const int v = (k[c] >> 24) ? d[c] + s[c] : d[c] - s[c];
            d[c] = BYTE(std::clamp(v, 0, 255));
        }
    }
    return 1;
}

int CDrawGraph2::CopyGrayAt(CKWGrayBitmap* pDst, int x, int y, CKWGrayBitmap* pSrc, int w, int h)
{
    COverlap o;
    // On an empty overlap dst stays unchanged. Otherwise the source replaces what it covers, its
    // zeros included.
    if (!Overlap(pDst, x, y, pSrc, w, h, o)) return 0;
    for (int64_t r = o.y0; r < o.y1; ++r)
        std::memcpy(Row(pDst, LONG(r)) + o.x0, Row(pSrc, LONG(r - o.dy)) + (o.x0 - o.dx), size_t(o.x1 - o.x0));
    return 1;
}

int CDrawGraph2::MaskGrayAt(CKWGrayBitmap* pDst, int x, int y, CKWGrayBitmap* pSrc, int w, int h)
{
    COverlap o;
    const bool bAny = Overlap(pDst, x, y, pSrc, w, h, o);
    // Tested after Overlap because a false there may also mean an empty source, and then dst still
    // has to be cleared.
    if (!HasPixels(pDst)) return 0;
    // Nothing of dst lies under src: all of it is outside the mask.
    if (!bAny) o = COverlap{0, 0, 0, 0, 0, 0};
    for (LONG r = 0; r < pDst->m_nHeight; ++r) {
        BYTE* d = Row(pDst, r);
        // With the zeroed overlap every row ends here, so pSrc is not read when it may be null or
        // empty.
        if (r < o.y0 || r >= o.y1) {
            std::memset(d, 0, size_t(pDst->m_nWidth));
            continue;
        }
        // Shifted so that s takes dst columns; it is valid only for c from x0 up to x1.
        const BYTE* s = Row(pSrc, LONG(r - o.dy)) - o.dx;
        std::memset(d, 0, size_t(o.x0));
        // The product truncates: 200 under 128 gives 100. Under 255 the value is kept exactly.
        for (int64_t c = o.x0; c < o.x1; ++c) d[c] = BYTE(d[c] * s[c] / 255);
        std::memset(d + o.x1, 0, size_t(pDst->m_nWidth - o.x1));
    }
    return bAny ? 1 : 0;
}

int CDrawGraph2::KnockOutGrayAt(CKWGrayBitmap* pDst, int x, int y, CKWGrayBitmap* pSrc, int w, int h)
{
    COverlap o;
    // Outside the overlap dst keeps its coverage, the opposite of MaskGrayAt, which clears it
    // there.
    if (!Overlap(pDst, x, y, pSrc, w, h, o)) return 0;
    for (int64_t r = o.y0; r < o.y1; ++r) {
        BYTE* d = Row(pDst, LONG(r));
        const BYTE* s = Row(pSrc, LONG(r - o.dy)) - o.dx;
        for (int64_t c = o.x0; c < o.x1; ++c) {
            const int v = s[c];
            // What the source covers is taken away in proportion: v = 64 on d = 200 leaves 191 *
            // 200 / 255 = 149.
            if (v == 255) d[c] = 0;
            else if (v) d[c] = BYTE((255 - v) * d[c] / 255);
        }
    }
    return 1;
}

// --------------------------------------------------------------------- margins

namespace {

// The ink's bounds: false when there is none.
bool InkBounds(const CKWGrayBitmap* p, LONG& l, LONG& t, LONG& r, LONG& b)
{
    if (!HasPixels(p)) return false;
    // These starting values lose to the first inked row in min and max, and the negative t marks
    // that no ink was found yet.
    l = p->m_nWidth;
    r = -1;
    t = -1;
    b = -1;
    for (LONG y = 0; y < p->m_nHeight; ++y) {
        const BYTE* row = Row(p, y);
        LONG first = 0;
        while (first < p->m_nWidth && !row[first]) ++first;
        if (first == p->m_nWidth) continue;
        // The scan back from the right needs no bound, since the pixel at first is nonzero and
        // stops it.
        LONG last = p->m_nWidth - 1;
        while (!row[last]) --last;
        if (t < 0) t = y;
        b = y;
        l = std::min(l, first);
        r = std::max(r, last);
    }
    return t >= 0;
}

} // namespace

int CDrawGraph2::CutGrayMargin(CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst, CBox& box)
{
    LONG l = 0, t = 0, r = 0, b = 0;
    // Without ink both pDst and the box stay as they were.
    if (!pDst || !InkBounds(pSrc, l, t, r, b)) return 0;
    // The bounds are inclusive, hence the + 1: ink in columns 3 to 15 is 13 wide.
    const LONG nW = r - l + 1, nH = b - t + 1;
    CKWGrayBitmap out;
    if (out.Create(nW, nH) == 0)
        for (LONG y = 0; y < nH; ++y) std::memcpy(Row(&out, y), Row(pSrc, t + y) + l, size_t(nW));
    box.x = Offset(box.x, l);
    box.y = Offset(box.y, t);
    // The box loses the blank margins and does not take over the ink's size, so a box that differs
    // from the bitmap keeps its difference. In a source 20 wide with ink in columns 3 to 15, a
    // width of 20 becomes 20 - 3 - 4 = 13.
    box.width = LONG(std::clamp<int64_t>(int64_t(box.width) - l - (pSrc->m_nWidth - 1 - r), INT_MIN, INT_MAX));
    box.height = LONG(std::clamp<int64_t>(int64_t(box.height) - t - (pSrc->m_nHeight - 1 - b), INT_MIN, INT_MAX));
    // Replaced only after the last read of pSrc, which lets both pointers name the same bitmap.
    pDst->Delete();
    pDst->Swap(out);
    return 1;
}

int CDrawGraph2::CalcCutGrayMargin(CKWGrayBitmap* pSrc, CBox& box)
{
    if (!HasPixels(pSrc)) return 0;
    LONG l = 0, t = 0, r = 0, b = 0;
    // A blank bitmap counts as done with the box unchanged, whereas CutGrayMargin returns 0 for
    // it.
    if (!InkBounds(pSrc, l, t, r, b)) return 1;
    box.x = Offset(box.x, l);
    box.y = Offset(box.y, t);
    // The same trimming as in CutGrayMargin; the two must stay alike for a box computed here to
    // fit a bitmap cut there.
    box.width = LONG(std::clamp<int64_t>(int64_t(box.width) - l - (pSrc->m_nWidth - 1 - r), INT_MIN, INT_MAX));
    box.height = LONG(std::clamp<int64_t>(int64_t(box.height) - t - (pSrc->m_nHeight - 1 - b), INT_MIN, INT_MAX));
    return 1;
}
