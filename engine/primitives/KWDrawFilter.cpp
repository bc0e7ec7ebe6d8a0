/*
 * Runs a fixed chain of bevel, blur and noise stages over a coverage bitmap, a frame buffer or
 * both. Blur and noise spread pixels outward, so Margins sums how far the chain reaches, and
 * CalcRect and the resize methods use that sum to enlarge buffers or, in the variants ending in 2,
 * to cut them back. Growing is a separate step from Do, DoFrameBuffer and DoGrayBitmap, which call
 * no resize method themselves. The copy helpers at the end do the pixel work for both buffer types
 * and clip each placement through ClipPlace.
 */
#include "engine/primitives/KWDrawFilter.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/Archive.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"

namespace {

bool HasData(const CKWGrayBitmap* p) { return p && p->m_pData && p->m_nWidth > 0 && p->m_nHeight > 0; }
// A nonzero IsBuffer() is taken here to mean that there are no pixels, the reverse of how the name
// reads.
bool HasData(const CKWFrameBuffer* p) { return p && !p->IsBuffer() && p->GetWidth() > 0 && p->GetHeight() > 0; }

LONG Width(const CKWFrameBuffer* p) { return static_cast<LONG>(p->GetWidth()); }
LONG Height(const CKWFrameBuffer* p) { return static_cast<LONG>(p->GetHeight()); }

// Hands the block of one bitmap to another without copying the pixels.
void TakeGray(CKWGrayBitmap& dst, CKWGrayBitmap& src)
{
    // All fields that describe the block move together; the old block of dst ends up in src and is
    // released by the Delete at the end.
    std::swap(dst.m_pBuffer, src.m_pBuffer);
    std::swap(dst.m_pData, src.m_pData);
    std::swap(dst.m_nWidth, src.m_nWidth);
    std::swap(dst.m_nHeight, src.m_nHeight);
    std::swap(dst.m_dwLineByte, src.m_dwLineByte);
    std::swap(dst.m_dwSize, src.m_dwSize);
    src.Delete();
}

// The destination region that a copy of (w, h) source pixels placed at
// (x, y) covers, clipped to both. Rectangles are expected inside the
// buffers; clipping keeps a stray one from writing outside them.
struct CSpan {
    // First source pixel, first destination pixel and extent. An extent of 0 or less means that
    // nothing overlaps, which callers must test before copying.
    int sx, sy, dx, dy, w, h;
};
// A negative position skips source pixels instead: 10 columns placed at -3 give sx 3, dx 0, w 7.
// Placed at 15 in a destination 20 wide, they keep w 5; at 25, w is -5.
CSpan ClipPlace(int nSrcW, int nSrcH, int nDstW, int nDstH, int x, int y)
{
    CSpan s{0, 0, x, y, nSrcW, nSrcH};
    if (s.dx < 0) { s.sx = -s.dx; s.w += s.dx; s.dx = 0; }
    if (s.dy < 0) { s.sy = -s.dy; s.h += s.dy; s.dy = 0; }
    s.w = std::min(s.w, nDstW - s.dx);
    s.h = std::min(s.h, nDstH - s.dy);
    return s;
}

// Goes row by row since the two pitches may differ; a row count of 0 or less copies nothing.
void CopyRows(const BYTE* pSrc, size_t nSrcPitch, BYTE* pDst, size_t nDstPitch, size_t nBytes, int nRows)
{
    if (nBytes == 0) return;
    for (int i = 0; i < nRows; ++i) std::memcpy(pDst + nDstPitch * i, pSrc + nSrcPitch * i, nBytes);
}

} // namespace

// With every stage at KindNone a new filter adds no margins and its run methods change nothing.
CKWDrawFilter::CKWDrawFilter()
{
    for (int i = 0; i < StageCount; ++i) {
        m_nKind[i] = KindNone;
        for (int j = 0; j < 5; ++j) {
            m_nParam[i][j] = 0;
            m_dValue[i][j] = 0.0;
        }
        m_dwColor[i][0] = 0xFFFFFFFF;
        m_dwColor[i][1] = 0xFF000000;
    }
}

// Each stage is written in full, even an unused one, and no stage count is stored. StageCount, the
// five-element arrays and the order in both branches are thus all part of the format and must
// change together.
void CKWDrawFilter::Serialize(CArchive& ar)
{
    for (int i = 0; i < StageCount; ++i) {
        if (ar.IsStoring()) {
            ar << m_nKind[i];
            for (int j = 0; j < 5; ++j) ar << m_nParam[i][j];
            for (int j = 0; j < 5; ++j) ar << m_dValue[i][j];
            ar << m_dwColor[i][0] << m_dwColor[i][1];
        } else {
            ar >> m_nKind[i];
            for (int j = 0; j < 5; ++j) ar >> m_nParam[i][j];
            for (int j = 0; j < 5; ++j) ar >> m_dValue[i][j];
            ar >> m_dwColor[i][0] >> m_dwColor[i][1];
        }
    }
}

int CKWDrawFilter::IsFilter() const
{
    for (int i = 0; i < StageCount; ++i)
        if (m_nKind[i] != KindNone) return 1;
    return 0;
}

// Can be 0 while IsFilter is 1: a bevel alone works within the given size.
int CKWDrawFilter::IsReisize() const
{
    LONG x = 0, y = 0;
    Margins(x, y);
    return (x > 0 || y > 0) ? 1 : 0;
}

// Values left behind in an unused stage are ignored. Position counts, though: a blur in stage 0
// differs from the same blur in stage 1, even if the other stages are empty.
int CKWDrawFilter::IsSame(const CKWDrawFilter& other) const
{
    for (int i = 0; i < StageCount; ++i) {
        if (m_nKind[i] != other.m_nKind[i]) return 0;
        if (m_nKind[i] == KindNone) continue;
        for (int j = 0; j < 5; ++j) {
            if (m_nParam[i][j] != other.m_nParam[i][j]) return 0;
            if (m_dValue[i][j] != other.m_dValue[i][j]) return 0;
        }
        if (m_dwColor[i][0] != other.m_dwColor[i][0] || m_dwColor[i][1] != other.m_dwColor[i][1]) return 0;
    }
    return 1;
}

// Amounts add up because a later stage spreads what an earlier one has already spread: stages
// reaching 3 and 2 pixels need 5 on each side. Parameter 0 is the horizontal one, parameter 1 the
// vertical.
void CKWDrawFilter::Margins(LONG& nX, LONG& nY) const
{
    nX = nY = 0;
    for (int i = 0; i < StageCount; ++i) {
        if (m_nKind[i] != KindBlur && m_nKind[i] != KindNoise) continue;
        nX += SpreadAmount(m_nParam[i][0]);
        nY += SpreadAmount(m_nParam[i][1]);
    }
}

// The margin applies to each side, so margins of 5 and 3 turn 100 x 50 into 110 x 56.
void CKWDrawFilter::CalcRect(RECT* pRect) const
{
    if (!pRect) return;
    LONG x = 0, y = 0;
    Margins(x, y);
    pRect->left -= x;
    pRect->right += x;
    pRect->top -= y;
    pRect->bottom += y;
}

// Undoes CalcRect. Nothing is clamped, so a rectangle narrower than both margins comes out
// inverted: width 8 with margin 5 gives left 5 and right 3.
void CKWDrawFilter::CalcRect2(RECT* pRect) const
{
    if (!pRect) return;
    LONG x = 0, y = 0;
    Margins(x, y);
    pRect->left += x;
    pRect->right -= x;
    pRect->top += y;
    pRect->bottom -= y;
}

// Where the top-left pixel of the original content lies inside the grown buffer, which is simply
// the two margins.
CPoint CKWDrawFilter::GetPos() const
{
    RECT rc{0, 0, 0, 0};
    CalcRect(&rc);
    return CPoint(-rc.left, -rc.top);
}

// Goes through a temporary because the copy needs two distinct bitmaps. pGB keeps its content when
// no growth is needed or the larger bitmap could not be made.
void CKWDrawFilter::ResizeBuffer(CKWGrayBitmap* pGB) const
{
    if (!pGB) return;
    CKWGrayBitmap tmp;
    if (ResizeCopyBuffer(&tmp, pGB) && tmp.m_pBuffer) TakeGray(*pGB, tmp);
}

void CKWDrawFilter::ResizeBuffer(CKWFrameBuffer* pFB) const
{
    if (!pFB) return;
    CKWFrameBuffer tmp;
    if (!ResizeCopyBuffer(&tmp, pFB) || tmp.IsBuffer()) return;
    // The frame buffer is copied back rather than swapped, so the pixels are copied twice here,
    // unlike for the grey bitmap.
    CopyBufferSame(&tmp, pFB);
}

// Both buffers are checked before either is touched, so an empty one does not leave the other
// grown alone and the pair out of step.
void CKWDrawFilter::ResizeBuffer(CKWGrayBitmap* pGB, CKWFrameBuffer* pFB) const
{
    if (!pGB || !pFB || !IsReisize() || !HasData(pGB) || !HasData(pFB)) return;
    ResizeBuffer(pGB);
    ResizeBuffer(pFB);
}

// 1 says that the margins call for another size, not that pDst was filled; with an empty source or
// a failed allocation it is still 1. On 0, pDst is untouched.
int CKWDrawFilter::ResizeCopyBuffer(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc) const
{
    if (!pDst || !pSrc) return 0;
    RECT rc{0, 0, pSrc->m_nWidth, pSrc->m_nHeight};
    CalcRect(&rc);
    if (rc.right - rc.left == pSrc->m_nWidth && rc.bottom - rc.top == pSrc->m_nHeight) return 0;
    CopyBufferBig(pSrc, pDst, -rc.left, -rc.top, rc.right - rc.left, rc.bottom - rc.top);
    return 1;
}

int CKWDrawFilter::ResizeCopyBuffer(CKWFrameBuffer* pDst, CKWFrameBuffer* pSrc) const
{
    if (!pDst || !pSrc) return 0;
    RECT rc{0, 0, Width(pSrc), Height(pSrc)};
    CalcRect(&rc);
    if (rc.right - rc.left == Width(pSrc) && rc.bottom - rc.top == Height(pSrc)) return 0;
    CopyBufferBig(pSrc, pDst, -rc.left, -rc.top, rc.right - rc.left, rc.bottom - rc.top);
    return 1;
}

int CKWDrawFilter::ResizeCopyBuffer2(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc) const
{
    if (!pDst || !pSrc) return 0;
    RECT rc{0, 0, pSrc->m_nWidth, pSrc->m_nHeight};
    CalcRect2(&rc);
    const LONG w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w == pSrc->m_nWidth && h == pSrc->m_nHeight) return 0;
    // Still answers 1, but leaves pDst as it was. The frame buffer overload has no such line
    // because CopyBufferSmall makes the same two checks.
    if (!HasData(pSrc) || (w >= pSrc->m_nWidth && h >= pSrc->m_nHeight)) return 1;
    CopyBufferSmall(pSrc, pDst, rc.left, rc.top, w, h);
    return 1;
}

int CKWDrawFilter::ResizeCopyBuffer2(CKWFrameBuffer* pDst, CKWFrameBuffer* pSrc) const
{
    if (!pDst || !pSrc) return 0;
    RECT rc{0, 0, Width(pSrc), Height(pSrc)};
    CalcRect2(&rc);
    const LONG w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w == Width(pSrc) && h == Height(pSrc)) return 0;
    CopyBufferSmall(pSrc, pDst, rc.left, rc.top, w, h);
    return 1;
}

// Each stage finishes both buffers before the next one starts, so a bevel after a blur is handed
// colour and coverage that have both been blurred.
void CKWDrawFilter::Do(CKWGrayBitmap* pGB, CKWFrameBuffer* pFB) const
{
    for (int i = 0; i < StageCount; ++i) {
        const int32_t* p = m_nParam[i];
        switch (m_nKind[i]) {
        case KindBevel:
            DoBebelFilter(pGB, pFB, p[0], p[1], p[2], p[3], p[4], m_dwColor[i][0], m_dwColor[i][1]);
            break;
        case KindBlur:
            DoBlurFilterFB(pFB, p[0], p[1]);
            DoBlurFilterGB(pGB, p[0], p[1]);
            break;
        case KindNoise:
            DoNoiseFilterFB(pFB, p[0], p[1]);
            DoNoiseFilterGB(pGB, p[0], p[1]);
            break;
        default:
            break;
        }
    }
}

// The coverage is passed to bevel stages only; blur and noise leave it alone, so it must already
// be in the state those bevels should work with.
void CKWDrawFilter::DoFrameBuffer(CKWGrayBitmap* pGB, CKWFrameBuffer* pFB) const
{
    for (int i = 0; i < StageCount; ++i) {
        const int32_t* p = m_nParam[i];
        switch (m_nKind[i]) {
        case KindBevel:
            DoBebelFilter(pGB, pFB, p[0], p[1], p[2], p[3], p[4], m_dwColor[i][0], m_dwColor[i][1]);
            break;
        case KindBlur: DoBlurFilterFB(pFB, p[0], p[1]); break;
        case KindNoise: DoNoiseFilterFB(pFB, p[0], p[1]); break;
        default: break;
        }
    }
}

// Bevel stages are skipped, since they need a frame buffer as well.
void CKWDrawFilter::DoGrayBitmap(CKWGrayBitmap* pGB) const
{
    for (int i = 0; i < StageCount; ++i) {
        const int32_t* p = m_nParam[i];
        switch (m_nKind[i]) {
        case KindBlur: DoBlurFilterGB(pGB, p[0], p[1]); break;
        case KindNoise: DoNoiseFilterGB(pGB, p[0], p[1]); break;
        default: break;
        }
    }
}

// pDst is emptied before the source is checked, so copying an empty source clears it. Whole lines
// are copied, padding included, which relies on equal widths giving equal line lengths.
void CKWDrawFilter::CopyBufferSame(const CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst)
{
    if (!pSrc || !pDst || pSrc == pDst) return;
    pDst->Delete();
    if (!HasData(pSrc) || pDst->Create(pSrc->m_nWidth, pSrc->m_nHeight) != 0) return;
    CopyRows(pSrc->m_pData, pSrc->m_dwLineByte, pDst->m_pData, pDst->m_dwLineByte, pSrc->m_dwLineByte,
             pSrc->m_nHeight);
}

void CKWDrawFilter::CopyBufferSame(const CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst)
{
    if (!pSrc || !pDst || pSrc == pDst) return;
    pDst->DeleteFrameBuffer();
    // No zero fill is asked for, as the copy that follows overwrites the pixels.
    if (!HasData(pSrc) || pDst->CreateFrameBuffer(Width(pSrc), Height(pSrc), 0) != 0) return;
    std::memcpy(pDst->GetBufferByte(), pSrc->GetBufferByte(), pSrc->GetSize());
}

// Acts only if at least one side grows; otherwise pDst keeps its old content. A 100 x 50 source
// with margins 5 and 3 lands at (5, 3) in a 110 x 56 bitmap, and the border around it is not
// written here.
void CKWDrawFilter::CopyBufferBig(const CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst, int x, int y, int nWidth,
                                  int nHeight)
{
    if (!HasData(pSrc) || !pDst || pSrc == pDst) return;
    if (!(pSrc->m_nWidth < nWidth || pSrc->m_nHeight < nHeight)) return;
    pDst->Delete();
    if (pDst->Create(nWidth, nHeight) != 0) return;
    const CSpan s = ClipPlace(pSrc->m_nWidth, pSrc->m_nHeight, nWidth, nHeight, x, y);
    if (s.w <= 0 || s.h <= 0) return;
    CopyRows(pSrc->m_pData + size_t(pSrc->m_dwLineByte) * s.sy + s.sx, pSrc->m_dwLineByte,
             pDst->m_pData + size_t(pDst->m_dwLineByte) * s.dy + s.dx, pDst->m_dwLineByte, size_t(s.w), s.h);
}

void CKWDrawFilter::CopyBufferBig(const CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, int x, int y, int nWidth,
                                  int nHeight)
{
    if (!HasData(pSrc) || !pDst || pSrc == pDst) return;
    if (!(Width(pSrc) < nWidth || Height(pSrc) < nHeight)) return;
    pDst->DeleteFrameBuffer();
    // Asks for zeroed pixels, so the border that the source does not reach is transparent when the
    // filters spread into it.
    if (pDst->CreateFrameBuffer(nWidth, nHeight, 1) != 0) return;
    const CSpan s = ClipPlace(Width(pSrc), Height(pSrc), nWidth, nHeight, x, y);
    if (s.w <= 0 || s.h <= 0) return;
    // Frame buffer pixels take 4 bytes and rows follow one another without padding, so the pitch
    // comes straight from the width.
    const size_t nSrcPitch = size_t(Width(pSrc)) * 4, nDstPitch = size_t(nWidth) * 4;
    CopyRows(pSrc->GetBufferByte() + nSrcPitch * s.sy + size_t(s.sx) * 4, nSrcPitch,
             pDst->GetBufferByte() + nDstPitch * s.dy + size_t(s.dx) * 4, nDstPitch, size_t(s.w) * 4, s.h);
}

// Cuts a window whose corner is (x, y) in the source. With a source 100 wide, x 5 and nWidth 90,
// ClipPlace gets -5, skips 5 source columns and trims the remaining 95 to 90.
void CKWDrawFilter::CopyBufferSmall(const CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst, int x, int y, int nWidth,
                                    int nHeight)
{
    if (!HasData(pSrc) || !pDst || pSrc == pDst) return;
    if (!(nWidth < pSrc->m_nWidth || nHeight < pSrc->m_nHeight)) return;
    pDst->Delete();
    if (pDst->Create(nWidth, nHeight) != 0) return;
    // The source region seen from the destination: the source lies at
    // (-x, -y).
    const CSpan s = ClipPlace(pSrc->m_nWidth, pSrc->m_nHeight, nWidth, nHeight, -x, -y);
    if (s.w <= 0 || s.h <= 0) return;
    CopyRows(pSrc->m_pData + size_t(pSrc->m_dwLineByte) * s.sy + s.sx, pSrc->m_dwLineByte,
             pDst->m_pData + size_t(pDst->m_dwLineByte) * s.dy + s.dx, pDst->m_dwLineByte, size_t(s.w), s.h);
}

void CKWDrawFilter::CopyBufferSmall(const CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, int x, int y, int nWidth,
                                    int nHeight)
{
    if (!HasData(pSrc) || !pDst || pSrc == pDst) return;
    if (!(nWidth < Width(pSrc) || nHeight < Height(pSrc))) return;
    pDst->DeleteFrameBuffer();
    // Zero-filled so that a region reaching past the source reads as
    // transparent rather than as whatever the allocator left.
    if (pDst->CreateFrameBuffer(nWidth, nHeight, 1) != 0) return;
    // Same negated placement as for the grey bitmap; only the byte offsets differ, with 4 bytes to
    // a column.
    const CSpan s = ClipPlace(Width(pSrc), Height(pSrc), nWidth, nHeight, -x, -y);
    if (s.w <= 0 || s.h <= 0) return;
    const size_t nSrcPitch = size_t(Width(pSrc)) * 4, nDstPitch = size_t(nWidth) * 4;
    CopyRows(pSrc->GetBufferByte() + nSrcPitch * s.sy + size_t(s.sx) * 4, nSrcPitch,
             pDst->GetBufferByte() + nDstPitch * s.dy + size_t(s.dx) * 4, nDstPitch, size_t(s.w) * 4, s.h);
}
