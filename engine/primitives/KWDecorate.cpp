/*
 * Builds the coverage bitmaps of shadows and plates and paints them through the decoration's fill.
 * CreateGrayBitmap makes the base coverage in m_BaseGray, records its place in m_Box, lets
 * AddFilterArea grow and filter a copy, and merges the result with the source in m_WholeGray. That
 * build also raises m_nGrayBmpFlag, without which Draw paints nothing, so a build has to come
 * before a draw. The setters change settings alone; a coverage already built stays as it was until
 * the next CreateGrayBitmap. m_pGray points at one of the object's own bitmaps, the base or the
 * filtered one, and therefore is never taken over from another object.
 */
#include "engine/primitives/KWDecorate.h"

#include <cmath>
#include <cstdlib>

#include "engine/primitives/DrawGraph2.h"
#include "engine/primitives/KWDecorateInternal.h"
#include "engine/primitives/KWRound.h"
#include "raster/KWFrameBuffer.h"

IMPLEMENT_SERIAL(CKWDecorate, CObject, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CKWShadow, CKWDecorate, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CKWBoard, CKWDecorate, VERSIONABLE_SCHEMA | 0)

using namespace kw::deco;

namespace {

// Shadows turn their direction with this constant, not with pi.
constexpr double kShadowRadian = 3.14159 / 180;

// Where a shadow of this size toward dir lies from its source: left for 0,
// down for 90, in caption coordinates.
POINT ShadowOffset(int nSize, int nDir)
{
    // Size 10 toward 135 gives cos * 10 = -7.07, so cx is -7 and the result is (7, 7): right and
    // down of the source.
    const double a = nDir * kShadowRadian;
    // Kept off INT_MIN so that the negation stays defined.
    const int cx = std::max(RoundHalfAway(std::cos(a) * nSize), -INT_MAX);
    return POINT{-cx, RoundHalfAway(std::sin(a) * nSize)};
}

} // namespace

// ---------------------------------------------------------------- CKWDecorate

CKWDecorate::CKWDecorate() : m_nDecorateType(TypeNone), m_nSort(0), m_nSrc(0), m_nGrayBmpFlag(0) {}

CKWDecorate::CKWDecorate(const CKWDecorate& src)
    : CObject(), m_nDecorateType(src.m_nDecorateType), m_FillMap(src.m_FillMap), m_nSort(src.m_nSort),
      m_nSrc(src.m_nSrc), m_nGrayBmpFlag(0)
{
}

// The kind is left alone because it belongs to the class of the target, not to the settings.
CKWDecorate& CKWDecorate::operator=(const CKWDecorate& src)
{
    if (this != &src) {
        m_nSort = src.m_nSort;
        m_nSrc = src.m_nSrc;
        m_FillMap = src.m_FillMap;
    }
    // Outside the self-assignment test, so even assigning an object to itself makes Draw return 0
    // until a coverage is built again.
    m_nGrayBmpFlag = 0;
    return *this;
}

void CKWDecorate::Serialize(CArchive& ar)
{
    // The kind is the class: a stored kind that names another one is read
    // past, so a decoration never claims a kind whose fields it lacks.
    int nType = m_nDecorateType;
    // Fields have no tags in the archive; their order here is the format, and derived classes
    // append theirs after this part.
    kw::SerializeItem(ar, nType);
    kw::SerializeItem(ar, m_nSort);
    kw::SerializeItem(ar, m_nSrc);
    m_FillMap.Serialize(ar);
}

CKWGrayBitmap* CKWDecorate::CreateGrayBitmap(CKWGrayBitmap* pSource, CBox&) { return pSource; }

int CKWDecorate::IsSameBase(const CKWDecorate* p) const
{
    return p && p->m_nDecorateType == m_nDecorateType && m_FillMap.IsSame(&p->m_FillMap) && p->m_nSort == m_nSort &&
           p->m_nSrc == m_nSrc;
}

int CKWDecorate::IsSame(CKWDecorate* pOther) { return IsSameBase(pOther) ? 1 : 0; }

// m_Box and box share one coordinate system, so their difference is the place in the target:
// m_Box.x 107 seen from box.x 100 paints at column 7. The fill is handed the base coverage, not
// the filtered copy.
int CKWDecorate::Draw(CKWFrameBuffer* pFb, CBox& box, LONG nMask)
{
    if (!m_nGrayBmpFlag) return 0;
    m_FillMap.Fill(pFb, GetGrayBitmapBase(), m_Box.x - box.x, m_Box.y - box.y, nMask);
    return 1;
}

// m_Box must already hold the size of pBase, since the growth test uses m_Box while
// ResizeCopyBuffer uses the bitmap's own size. With margins of 3 on each side, a box at (10, 10)
// of 20 x 20 becomes (7, 7) of 26 x 26.
void CKWDecorate::AddFilterArea(CKWGrayBitmap* pBase, CKWGrayBitmap* pFiltered, CKWGrayBitmap** ppCurrent)
{
    CKWDrawFilter& filter = m_FillMap.GetFilter();
    RECT rc{m_Box.x, m_Box.y, m_Box.x + m_Box.width, m_Box.y + m_Box.height};
    filter.CalcRect(&rc);
    // Only blur and noise stages add margins, so a fill with nothing but a bevel leaves here with
    // the base as the current coverage.
    if (rc.right - rc.left == m_Box.width && rc.bottom - rc.top == m_Box.height) {
        *ppCurrent = pBase;
        return;
    }
    m_Box.SetBox(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    // Emptied first because ResizeCopyBuffer leaves its target untouched when the source has no
    // pixels, and an older filtered copy would otherwise survive.
    pFiltered->Delete();
    filter.ResizeCopyBuffer(pFiltered, pBase);
    // Stages run in index order, each on the output of the one before; a bevel is passed over
    // because it also needs a frame buffer.
    for (int i = 0; i < CKWDrawFilter::StageCount; ++i) {
        const int32_t* p = filter.m_nParam[i];
        if (filter.m_nKind[i] == CKWDrawFilter::KindBlur) CKWDrawFilter::DoBlurFilterGB(pFiltered, p[0], p[1]);
        else if (filter.m_nKind[i] == CKWDrawFilter::KindNoise) CKWDrawFilter::DoNoiseFilterGB(pFiltered, p[0], p[1]);
    }
    *ppCurrent = pFiltered;
}

// ------------------------------------------------------------------ CKWShadow

CKWShadow::CKWShadow()
    : m_nType(0), m_nDir(135), m_nSize(0), m_nSoftSize(0), m_nDeducPer(100), m_pGray(&m_BaseGray)
{
    m_nDecorateType = TypeShadow;
}

// m_pGray is aimed at this object's own base; copying the pointer would tie it to the lifetime of
// src. The bitmaps are not copied and start empty.
CKWShadow::CKWShadow(const CKWShadow& src)
    : CKWDecorate(src), m_nType(src.m_nType), m_nDir(src.m_nDir), m_nSize(src.m_nSize),
      m_nSoftSize(src.m_nSoftSize), m_nDeducPer(src.m_nDeducPer), m_pGray(&m_BaseGray)
{
}

// Bitmaps and m_pGray stay as they are, but the base operator clears the built flag, so the old
// coverage is no longer drawn.
CKWShadow& CKWShadow::operator=(const CKWShadow& src)
{
    CKWDecorate::operator=(src);
    m_nType = src.m_nType;
    m_nDir = src.m_nDir;
    m_nSize = src.m_nSize;
    m_nSoftSize = src.m_nSoftSize;
    m_nDeducPer = src.m_nDeducPer;
    return *this;
}

void CKWShadow::Serialize(CArchive& ar)
{
    CKWDecorate::Serialize(ar);
    kw::SerializeItem(ar, m_nType);
    kw::SerializeItem(ar, m_nDir);
    kw::SerializeItem(ar, m_nSize);
    kw::SerializeItem(ar, m_nSoftSize);
    kw::SerializeItem(ar, m_nDeducPer);
}

void CKWShadow::SetShadow(int nType, int nDir, int nSize, int nSoftSize, int nDeducPer)
{
    m_nType = nType;
    m_nDir = nDir;
    m_nSize = nSize;
    m_nSoftSize = nSoftSize;
    m_nDeducPer = nDeducPer;
}

void CKWShadow::GetShadow(int* pType, int* pDir, int* pSize, int* pSoftSize, int* pDeducPer) const
{
    if (pType) *pType = m_nType;
    if (pDir) *pDir = m_nDir;
    if (pSize) *pSize = m_nSize;
    if (pSoftSize) *pSoftSize = m_nSoftSize;
    if (pDeducPer) *pDeducPer = m_nDeducPer;
}

// The cast yields null both for a null argument and for another kind, so either one compares as
// different.
int CKWShadow::IsSame(CKWDecorate* pOther)
{
    const auto* p = dynamic_cast<const CKWShadow*>(pOther);
    return (p && IsSameBase(p) && p->m_nType == m_nType && p->m_nDir == m_nDir && p->m_nSize == m_nSize &&
            p->m_nSoftSize == m_nSoftSize && p->m_nDeducPer == m_nDeducPer)
               ? 1
               : 0;
}

// m_pGray may point at the filtered copy, so it goes back to the base along with the deletion.
void CKWShadow::DeleteGrayBitmap()
{
    m_BaseGray.Delete();
    m_WholeGray.Delete();
    m_FilterGray.Delete();
    m_pGray = &m_BaseGray;
}

// The result is either pSource itself or a bitmap owned by this object, which the next build
// overwrites; the caller must not free it. The outcome of MakeShadow is not tested: on failure
// m_BaseGray is empty and the shadow's box has no size.
CKWGrayBitmap* CKWShadow::CreateGrayBitmap(CKWGrayBitmap* pSource, CBox& box)
{
    if (!pSource) return pSource;
    // Corrects the stored setting itself, so GetSoftSize and Serialize see 0 afterwards too.
    if (m_nSoftSize < 0) m_nSoftSize = 0;
    MakeShadow(m_nType, m_nSize, m_nSoftSize, m_nDir, pSource, &m_BaseGray);

    // The place depends on the type, since each bitmap starts elsewhere. For a box at (100, 100),
    // size 10 and direction 135 the offset is (7, 7): the plain copy lies at (107, 107). The
    // extruded bitmap spans source and far end, so it starts at (100, 100), moving only for
    // negative offsets. The soft one with softness 3 has 3 extra pixels on every side and starts
    // at (104, 104).
    const POINT off = ShadowOffset(m_nSize, m_nDir);
    int64_t x = int64_t(box.x) + off.x, y = int64_t(box.y) + off.y;
    if (m_nType == 1) {
        x = int64_t(box.x) + std::min<LONG>(off.x, 0);
        y = int64_t(box.y) + std::min<LONG>(off.y, 0);
    } else if (m_nType == 2) {
        x -= m_nSoftSize;
        y -= m_nSoftSize;
    }
    // m_ShapeBox keeps the box as it was before any filter growth; AddFilterArea changes m_Box
    // alone.
    m_Box = m_ShapeBox = CBox(Offset(0, x), Offset(0, y), m_BaseGray.m_nWidth, m_BaseGray.m_nHeight);
    AddFilterArea(&m_BaseGray, &m_FilterGray, &m_pGray);

    CBox sourceBox(box.x, box.y, pSource->m_nWidth, pSource->m_nHeight);
    CBox outBox;
    MakeCompositeGray(&m_WholeGray, outBox, pSource, sourceBox, m_pGray, m_Box);
    box = outBox;
    m_nGrayBmpFlag = 1;
    return &m_WholeGray;
}

// pDest is emptied before the source is checked, so the two must be different bitmaps, and a
// failed call leaves pDest empty. Widths are taken from the source's line length, so any padding
// columns become part of the result.
int CKWShadow::MakeShadow(int nType, int nSize, int nSoftSize, int nDir, CKWGrayBitmap* pSource,
                          CKWGrayBitmap* pDest)
{
    if (!pDest) return -1;
    pDest->Delete();
    if (!HasPixels(pSource)) return -1;
    const int64_t nLine = pSource->m_dwLineByte, nHeight = pSource->m_nHeight;
    switch (nType) {
    case 1: {
        const POINT off = ShadowOffset(nSize, nDir);
        if (!Recreate(pDest, nLine + std::abs(int64_t(off.x)), nHeight + std::abs(int64_t(off.y)))) return -1;
        return Make3DShadow(nSize, nDir, pSource, pDest);
    }
    case 2:
        if (!Recreate(pDest, nLine + 2 * int64_t(nSoftSize), nHeight + 2 * int64_t(nSoftSize))) return -1;
        return CKWEdge::GrayMakeSoftEdge(nSoftSize, nSoftSize, pSource, pDest);
    default:
        if (!Recreate(pDest, nLine, nHeight)) return -1;
        // Copied as one block rather than by rows, which relies on both bitmaps having the same
        // line length; the smaller size bounds the copy.
        std::memcpy(pDest->m_pData, pSource->m_pData, std::min(pDest->m_dwSize, pSource->m_dwSize));
        return 0;
    }
}

// Sweeps the source along the offset, one step per pixel of the longer axis, and keeps the maximum
// of all copies. Both ends of the sweep lie inside pDest, so only the slope counts and not which
// end is the source. An offset of (0, 0) runs no step and leaves pDest as it was.
int CKWShadow::Make3DShadow(int nSize, int nDir, CKWGrayBitmap* pSource, CKWGrayBitmap* pDest)
{
    const POINT off = ShadowOffset(nSize, nDir);
    const int64_t m = std::abs(int64_t(off.x)), n = std::abs(int64_t(off.y));
    // With opposite signs the diagonal runs the other way, so the shorter axis is counted
    // backwards. Widened to 64 bits because the product of two offsets can exceed an int.
    const bool bMirror = int64_t(off.x) * off.y < 0;
    auto put = [&](int64_t x, int64_t y) {
        ForOverlap(pDest, pSource, x, y, [](BYTE* d, const BYTE* s, size_t c) {
            for (size_t i = 0; i < c; ++i) d[i] = std::max(d[i], s[i]);
        });
    };
    // For m = 2 and n = 4 the rows 0 to 3 get columns 0, 0, 1, 1, or 1, 1, 0, 0 when mirrored. n
    // is above 0 here; in the other branch the division by m is reached only when m is.
    if (m < n) {
        for (int64_t i = 0; i < n; ++i) {
            const int64_t r = i * m / n;
            put(bMirror ? m - r - 1 : r, i);
        }
    } else {
        for (int64_t i = 0; i < m; ++i) {
            const int64_t u = i * n / m;
            put(i, bMirror ? n - u - 1 : u);
        }
    }
    return 0;
}

// outBox is set even when the bitmap cannot be made; the return value is 1 in both cases, so a
// caller can tell them apart only by looking at pDest.
int CKWShadow::MakeCompositeGray(CKWGrayBitmap* pDest, CBox& outBox, CKWGrayBitmap* pSource, CBox& sourceBox,
                                 CKWGrayBitmap* pDecorate, CBox& decorateBox)
{
    outBox = sourceBox;
    outBox.MaxBox(decorateBox);
    if (!Recreate(pDest, outBox.width, outBox.height)) return 1;
    // The decoration goes first because it overwrites; laid second, it would erase the source.
    // ForOverlap skips a bitmap without pixels.
    if (pDecorate)
        ForOverlap(pDest, pDecorate, int64_t(decorateBox.x) - outBox.x, int64_t(decorateBox.y) - outBox.y,
                   [](BYTE* d, const BYTE* s, size_t c) { std::memcpy(d, s, c); });
    // Summed as int and capped: 200 over 100 gives 255 instead of wrapping to 44.
    if (pSource)
        ForOverlap(pDest, pSource, int64_t(sourceBox.x) - outBox.x, int64_t(sourceBox.y) - outBox.y,
                   [](BYTE* d, const BYTE* s, size_t c) {
                       for (size_t i = 0; i < c; ++i) d[i] = BYTE(std::min(d[i] + s[i], 255));
                   });
    return 1;
}

// ------------------------------------------------------------------- CKWBoard

CKWBoard::CKWBoard()
    : m_nSizeW(0), m_nSizeH(0), m_nRound(0), m_nOffsetX(0), m_nOffsetY(0), m_nClip(0), m_pGray(&m_BaseGray)
{
    m_nDecorateType = TypeBoard;
}

CKWBoard::CKWBoard(const CKWBoard& src)
    : CKWDecorate(src), m_nSizeW(src.m_nSizeW), m_nSizeH(src.m_nSizeH), m_nRound(src.m_nRound),
      m_nOffsetX(src.m_nOffsetX), m_nOffsetY(src.m_nOffsetY), m_nClip(src.m_nClip), m_pGray(&m_BaseGray)
{
}

CKWBoard& CKWBoard::operator=(const CKWBoard& src)
{
    CKWDecorate::operator=(src);
    m_nSizeW = src.m_nSizeW;
    m_nSizeH = src.m_nSizeH;
    m_nRound = src.m_nRound;
    m_nOffsetX = src.m_nOffsetX;
    m_nOffsetY = src.m_nOffsetY;
    m_nClip = src.m_nClip;
    return *this;
}

void CKWBoard::Serialize(CArchive& ar)
{
    CKWDecorate::Serialize(ar);
    kw::SerializeItem(ar, m_nSizeW);
    kw::SerializeItem(ar, m_nSizeH);
    kw::SerializeItem(ar, m_nRound);
    kw::SerializeItem(ar, m_nOffsetX);
    kw::SerializeItem(ar, m_nOffsetY);
    kw::SerializeItem(ar, m_nClip);
}

void CKWBoard::SetBoard(int nW, int nH, int nRound, int nOffsetX, int nOffsetY, int nClip)
{
    m_nSizeW = nW;
    m_nSizeH = nH;
    m_nRound = nRound;
    m_nOffsetX = nOffsetX;
    m_nOffsetY = nOffsetY;
    m_nClip = nClip;
}

void CKWBoard::GetBoard(int* pW, int* pH, int* pRound, int* pOffsetX, int* pOffsetY, int* pClip) const
{
    if (pW) *pW = m_nSizeW;
    if (pH) *pH = m_nSizeH;
    if (pRound) *pRound = m_nRound;
    if (pOffsetX) *pOffsetX = m_nOffsetX;
    if (pOffsetY) *pOffsetY = m_nOffsetY;
    if (pClip) *pClip = m_nClip;
}

int CKWBoard::IsSame(CKWDecorate* pOther)
{
    const auto* p = dynamic_cast<const CKWBoard*>(pOther);
    return (p && IsSameBase(p) && p->m_nSizeW == m_nSizeW && p->m_nSizeH == m_nSizeH) ? 1 : 0;
}

void CKWBoard::DeleteGrayBitmap()
{
    m_BaseGray.Delete();
    m_FilterGray.Delete();
}

CKWGrayBitmap* CKWBoard::CreateGrayBitmap(CKWGrayBitmap* pSource, CBox& box)
{
    // A negative widening may consume the whole source: width 10 with m_nSizeW -5 leaves 0. Then
    // the source goes back and neither box nor the built flag changes.
    if (!HasPixels(pSource) || int64_t(pSource->m_nWidth) + 2 * int64_t(m_nSizeW) <= 0 ||
        int64_t(pSource->m_nHeight) + 2 * int64_t(m_nSizeH) <= 0)
        return pSource;
    MakeBoardRound(m_nClip, m_nSizeW, m_nSizeH, m_nRound, pSource, &m_BaseGray);
    // The plate extends by the widening on both sides, so its corner moves back by that much
    // before the offset applies. A 20 x 10 source at (50, 50) with widening 4 and 2 and no offset
    // gets a 28 x 14 plate at (46, 48).
    m_Box = m_ShapeBox = CBox(Offset(box.x, int64_t(m_nOffsetX) - m_nSizeW),
                              Offset(box.y, int64_t(m_nOffsetY) - m_nSizeH), m_BaseGray.m_nWidth,
                              m_BaseGray.m_nHeight);
    AddFilterArea(&m_BaseGray, &m_FilterGray, &m_pGray);

    CBox sourceBox(box.x, box.y, pSource->m_nWidth, pSource->m_nHeight);
    CBox outBox;
    CKWShadow::MakeCompositeGray(&m_WholeGray, outBox, pSource, sourceBox, m_pGray, m_Box);
    box = outBox;
    m_nGrayBmpFlag = 1;
    return &m_WholeGray;
}

int CKWBoard::MakeBoardRound(int nClip, int nW, int nH, int nRound, CKWGrayBitmap* pSource, CKWGrayBitmap* pDest)
{
    if (!pSource || !pDest) return 0;
    const int64_t W = int64_t(pSource->m_nWidth) + 2 * int64_t(nW);
    const int64_t H = int64_t(pSource->m_nHeight) + 2 * int64_t(nH);
    if (W <= 0 || H <= 0 || !Recreate(pDest, W, H)) return 0;

    RECT rc{0, 0, LONG(W), LONG(H)};
    if (nClip != 2) {
        // Modes other than 2 need ink, but only mode 0 uses the margins; for the rest this call is
        // merely the test for ink.
        int l = 0, t = 0, r = 0, b = 0;
        if (!CKWEdge::CalcGrayBitmapMargin(pSource, l, t, r, b)) return 0;
        if (nClip == 0) {
            // The margins need no shift, as moving the ink by nW and widening it by nW cancel on
            // the left. Width 20, margins 3 and 5, nW 4: W is 28, the ink moves to columns 7 to
            // 18, and the plate covers 3 to 22, ending before W - r = 23.
            rc = RECT{l, t, LONG(W - r), LONG(H - b)};
            if (rc.right - rc.left <= 0 || rc.bottom - rc.top <= 0) return 0;
        }
    }
    const LONG rw = rc.right - rc.left, rh = rc.bottom - rc.top;
    if (nRound == 0) {
        for (LONG y = rc.top; y < rc.bottom; ++y) std::memset(Row(pDest, y) + rc.left, 255, size_t(rw));
        return 1;
    }

    CDrawGraph2 plate;
    // Drawn at the origin and moved to the rectangle's place when its rows are copied below.
    const tagDBLRECT rect{0, 0, double(rw), double(rh)};
    plate.SetRoundRect(&rect, tagDBLPOINT{double(nRound), double(nRound)});
    plate.SetFillMode(1);
    plate.SetPenSize(0);
    plate.SetPenStyle(0);
    plate.SetAntiScale(16);
    CKWGrayBitmap coverage;
    plate.CreateGrayBitmap(&coverage);
    // The plate's coverage is expected at the rectangle's size; only what
    // both hold is copied.
    if (HasPixels(&coverage)) {
        const LONG cw = std::min(rw, coverage.m_nWidth), ch = std::min(rh, coverage.m_nHeight);
        for (LONG y = 0; y < ch; ++y) std::memcpy(Row(pDest, rc.top + y) + rc.left, Row(&coverage, y), size_t(cw));
    }
    return 1;
}

// Unlike MakeBoardRound, the bitmap is sized from the source's line length while the ink's box is
// counted from its width. Without ink under clip 0 the result is 1 with an all-zero pDest.
int CKWBoard::MakeBoard(int nClip, int nW, int nH, CKWGrayBitmap* pSource, CKWGrayBitmap* pDest)
{
    if (!HasPixels(pSource) || !pDest) return 0;
    const int64_t W = int64_t(pSource->m_dwLineByte) + 2 * int64_t(nW);
    const int64_t H = int64_t(pSource->m_nHeight) + 2 * int64_t(nH);
    if (!Recreate(pDest, W, H)) return 0;
    RECT rc{0, 0, LONG(W), LONG(H)};
    if (nClip == 0) {
        int l = 0, t = 0, r = 0, b = 0;
        if (!CKWEdge::CalcGrayBitmapMargin(pSource, l, t, r, b)) return 1;
        // The ink's box, counted at (w, h), widened by w and h.
        rc = RECT{LONG(std::clamp<int64_t>(l, 0, W)), LONG(std::clamp<int64_t>(t, 0, H)),
                  LONG(std::clamp<int64_t>(int64_t(pSource->m_nWidth) - r + 2 * int64_t(nW), 0, W)),
                  LONG(std::clamp<int64_t>(int64_t(pSource->m_nHeight) - b + 2 * int64_t(nH), 0, H))};
    }
    // Clamping keeps the edges inside the bitmap, but a negative widening can still cross them;
    // the test keeps a negative width from becoming a huge size_t.
    for (LONG y = rc.top; y < rc.bottom; ++y)
        if (rc.right > rc.left) std::memset(Row(pDest, y) + rc.left, 255, size_t(rc.right - rc.left));
    return 1;
}
