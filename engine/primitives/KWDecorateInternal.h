#pragma once
// Coverage-bitmap plumbing shared by the decoration sources only.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "raster/KWGrayBitmap.h"

namespace kw::deco {

inline bool HasPixels(const CKWGrayBitmap* p) { return p && p->m_pData && p->m_nWidth > 0 && p->m_nHeight > 0; }

inline BYTE* Row(CKWGrayBitmap* p, LONG y) { return p->m_pData + size_t(p->m_dwLineByte) * size_t(y); }
inline const BYTE* Row(const CKWGrayBitmap* p, LONG y)
{
    return p->m_pData + size_t(p->m_dwLineByte) * size_t(y);
}

// A size computed from stored values: what a bitmap can be made with, or
// -1 when no bitmap could be that large.
inline LONG SizeOrFail(int64_t n) { return (n < 1 || n > INT_MAX) ? -1 : LONG(n); }

// Recreates the bitmap zeroed at w x h; false (left empty) when it cannot.
inline bool Recreate(CKWGrayBitmap* p, int64_t w, int64_t h)
{
    p->Delete();
    const LONG nW = SizeOrFail(w), nH = SizeOrFail(h);
    return nW > 0 && nH > 0 && p->Create(nW, nH) == 0;
}

// A caption coordinate moved by a stored amount, held in range.
inline LONG Offset(LONG v, int64_t d) { return LONG(std::clamp<int64_t>(int64_t(v) + d, INT_MIN, INT_MAX)); }

// Visits the overlap of src placed at (x, y) of dst, one row span at a
// time: fn(dstRow, srcRow, count).
template <typename Fn>
void ForOverlap(CKWGrayBitmap* pDst, const CKWGrayBitmap* pSrc, int64_t x, int64_t y, Fn fn)
{
    if (!HasPixels(pDst) || !HasPixels(pSrc)) return;
    const int64_t x0 = std::max<int64_t>(0, x), y0 = std::max<int64_t>(0, y);
    const int64_t x1 = std::min<int64_t>(pDst->m_nWidth, x + pSrc->m_nWidth);
    const int64_t y1 = std::min<int64_t>(pDst->m_nHeight, y + pSrc->m_nHeight);
    if (x0 >= x1 || y0 >= y1) return;
    for (int64_t r = y0; r < y1; ++r)
        fn(Row(pDst, LONG(r)) + x0, Row(pSrc, LONG(r - y)) + (x0 - x), size_t(x1 - x0));
}

} // namespace kw::deco
