/*
 * Holds the shared behaviour of canvas objects: building on demand, copying to a target, moving,
 * aligning, snapping, hit testing and turning. Draw calls Create when m_nCreated is not 1 and then
 * copies the buffer to m_nX, m_nY, which with m_nWidth and m_nHeight form the whole-number frame.
 * GetBodyRect returns that same frame here, but aligning and fitting allow for a body that lies
 * inside it. The helpers that take a tagDBLRECT work on rectangles of doubles and leave the
 * object's own position alone.
 */
#include "engine/objects/CptDrawObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/primitives/KWFillter.h"
#include "engine/primitives/KWRound.h"
#include "platform/Format.h"
#include "raster/KWGrayBitmap.h"
#include "system/base/VyrLog.h"

int CCptDrawObject::m_nSelectArea = 0;
int CCptDrawObject::m_nKeyMovePointDir = 0;

namespace {

// Shared by TurnPoint and CalcRotateAngle, so an angle measured by one and applied by the other is
// converted back with the same factor.
constexpr double kPi = 3.14159;

} // namespace

CCptDrawObject::CCptDrawObject() = default;

CCptDrawObject::CCptDrawObject(const CCptDrawObject& src)
    : CDrawInfo(src), m_nType(src.m_nType), m_strTagName(src.m_strTagName), m_strTagName2(src.m_strTagName2),
      m_nX(src.m_nX), m_nY(src.m_nY), m_nWidth(src.m_nWidth), m_nHeight(src.m_nHeight),
      m_nDraftMode(src.m_nDraftMode), m_nRelativePos(src.m_nRelativePos), m_nRelativeX(src.m_nRelativeX),
      m_nRelativeY(src.m_nRelativeY)
{
}

CCptDrawObject& CCptDrawObject::operator=(const CCptDrawObject& src)
{
    if (this == &src) return *this;
    CDrawInfo::operator=(src);
    m_nType = src.m_nType;
    m_strTagName = src.m_strTagName;
    m_strTagName2 = src.m_strTagName2;
    m_nX = src.m_nX;
    m_nY = src.m_nY;
    m_nWidth = src.m_nWidth;
    m_nHeight = src.m_nHeight;
    m_nRelativePos = src.m_nRelativePos;
    m_nRelativeX = src.m_nRelativeX;
    m_nRelativeY = src.m_nRelativeY;
    return *this;
}

CCptDrawObject::~CCptDrawObject() = default;

CKWGrayBitmap* CCptDrawObject::GetWholeGray() { return GetDrawGraph2()->GetWholeGray(); }

void CCptDrawObject::Draw(CKWFrameBuffer* pTarget, LONG nOffsetX, LONG nOffsetY)
{
    if (!m_nVisible) return;
    if (m_nCreated != 1) {
        // Eco mode builds objects only when they are drawn.
        if (GetEcoMode()) {
            // Create may return early in eco mode unless this flag is set, as the movie objects
            // do, so it is raised just for this call.
            m_nEnableCreate = 1;
            Create();
            m_nEnableCreate = 0;
        } else {
            Create();
        }
    }
    const LONG dx = nOffsetX + m_nX, dy = nOffsetY + m_nY;
    // Mode 2 cuts the picture with the whole grey bitmap and falls back to a plain copy when there
    // is none. The other modes read through m_pFrameBuffer, which must be set by the time Create
    // returns.
    if (m_nCopyMode == 2) {
        if (CKWGrayBitmap* pMask = GetWholeGray())
            pTarget->FbCopyMask(&m_FrameBuffer, pMask, 0, 0, m_nWidth, m_nHeight, dx, dy);
        else
            pTarget->FbCopy(&m_FrameBuffer, 0, 0, m_nWidth, m_nHeight, dx, dy, 0);
        return;
    }
    pTarget->FbCopy(m_pFrameBuffer, 0, 0, m_nWidth, m_nHeight, dx, dy, m_nCopyMode);
}

int CCptDrawObject::GetPointCnt2(int) { return GetPointCnt(); }

tagDBLPOINT CCptDrawObject::GetPoint2(int, int nHandle) { return GetPoint(nHandle); }

tagDBLPOINT CCptDrawObject::GetPoint(int) { return {-1, -1}; }

KwCursor CCptDrawObject::GetPointCursor(int) { return KwCursorArrow; }

int CCptDrawObject::Delete()
{
    m_DrawGraph2.Delete();
    m_FrameBuffer.DeleteFrameBuffer();
    // Makes the next Draw build the object again.
    m_nCreated = 0;
    return 1;
}

int CCptDrawObject::Move(LONG x, LONG y, int bRelative, int bCheckLock)
{
    // The lock counts just when the caller asks for it; a refused move returns 0 and changes
    // nothing.
    if (bCheckLock && m_nLock) return 0;
    if (bRelative) {
        m_nX += x;
        m_nY += y;
    } else {
        m_nX = x;
        m_nY = y;
    }
    return 1;
}

int CCptDrawObject::MoveAll(LONG x, LONG y, int bRelative, int bCheckLock) { return Move(x, y, bRelative, bCheckLock); }

int CCptDrawObject::MovePoint(int, tagDBLPOINT, int) { return 0; }
int CCptDrawObject::MovePointRest(int, tagDBLPOINT) { return 0; }
int CCptDrawObject::MovePointAdd(int, int) { return 0; }
int CCptDrawObject::Resize(tagDBLRECT, tagDBLRECT, int) { return 0; }
int CCptDrawObject::OnMouseMovePoint(UINT, int, double&, double&, int, int) { return 0; }

// The last two digits of nCode choose the place. 0 to 8 form a grid of three columns and three
// rows, 9 to 11 set x alone and 12 to 14 set y alone: 4 is the centre, 11 the right edge, 12 the
// top. From 100 on, the body is aligned instead of the frame.
int CCptDrawObject::MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom)
{
    LONG nML = 0, nMT = 0, nMR = 0, nMB = 0;
    if (nCode >= 100) {
        // The margins between frame and body are measured before m_nX or m_nY changes, because
        // they are computed from both.
        const tagDBLRECT body = GetBodyRect();
        nML = RoundHalfAway(body.left) - m_nX;
        nMT = RoundHalfAway(body.top) - m_nY;
        nMR = m_nX + m_nWidth - RoundHalfAway(body.right);
        nMB = m_nY + m_nHeight - RoundHalfAway(body.bottom);
    }
    const int m = nCode % 100;
    if (m <= 11) {
        switch (m % 3) {
        case 0: m_nX = RoundHalfAway(dLeft) - nML; break;
        // A frame 100 wide with margins 10 and 20 has a body of 70. Centred in 0 to 200 that body
        // starts at 65, so the frame goes to 55.
        case 1: m_nX = LONG(std::floor((dRight - dLeft) / 2 + dLeft - (m_nWidth - nMR - nML) / 2.0)) - nML; break;
        default: m_nX = RoundHalfAway(dRight - m_nWidth) + nMR; break;
        }
    }
    if (m <= 2 || m == 12)
        m_nY = RoundHalfAway(dTop) - nMT;
    else if (m <= 5 || m == 13)
        m_nY = LONG(std::floor((dBottom - dTop) / 2 + dTop - (m_nHeight - nMB - nMT) / 2.0)) - nMT;
    else if (m <= 8 || m == 14)
        m_nY = RoundHalfAway(dBottom - m_nHeight) + nMB;
    return 1;
}

// nAxes is 1 for horizontal, 2 for vertical and 3 for both. The buffer is not resized here, so
// PtInGraph has to check the buffer's own size as well.
int CCptDrawObject::FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int)
{
    if (nAxes == 1 || nAxes == 3) {
        m_nX = RoundHalfAway(dLeft);
        m_nWidth = RoundHalfAway(dRight - dLeft);
    }
    if (nAxes == 2 || nAxes == 3) {
        m_nY = RoundHalfAway(dTop);
        m_nHeight = RoundHalfAway(dBottom - dTop);
    }
    return 1;
}

tagDBLPOINT CCptDrawObject::GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY)
{
    // The nearer edge lands on the grid; ties go to the left or top edge.
    auto snap = [](double dLow, double dHigh, double d, double g) {
        // A step of 0 turns the grid off for this axis and would otherwise be a divisor.
        if (!(g != 0)) return d;
        // Both candidates are whole moves from the starting position. Edges at 12 and 45 moved by
        // 4 on a grid of 10 give 8 for the low edge and 5 for the high one, so 5 is returned.
        const double dL = g * RoundHalfAway((dLow + d) / g) - dLow;
        const double dH = g * RoundHalfAway((dHigh + d) / g) - dHigh;
        return std::fabs(dH) < std::fabs(dL) ? dH : dL;
    };
    return {snap(m_nX, m_nX + m_nWidth, dx, dGridX), snap(m_nY, m_nY + m_nHeight, dy, dGridY)};
}

tagDBLRECT CCptDrawObject::GetBodyRect()
{
    return {double(m_nX), double(m_nY), double(m_nX + m_nWidth), double(m_nY + m_nHeight)};
}

RECT CCptDrawObject::GetBodyFBRect()
{
    CDrawGraph2* pDG2 = GetDrawGraph2();
    const CBox& body = pDG2->GetBodyEria();
    const CBox& disp = pDG2->GetDispEria();
    // m_nX stands for the left of the display area, so the body is shifted by its distance from
    // there: with disp.x -10, body.x 0 and m_nX 50 it starts at 60.
    const LONG l = m_nX + body.x - disp.x, t = m_nY + body.y - disp.y;
    return {l, t, l + body.width, t + body.height};
}

int CCptDrawObject::FitResize(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int bUseBody,
                              int bUseFrame)
{
    const tagDBLRECT body = GetBodyRect();
    const tagDBLRECT frame = {double(m_nX), double(m_nY), double(m_nX + m_nWidth), double(m_nY + m_nHeight)};
    const bool bH = nAxes == 1 || nAxes == 3, bV = nAxes == 2 || nAxes == 3;
    tagDBLRECT before = body, after = body;
    if (bUseBody || bUseFrame) {
        // The body wins when both flags are set. An axis that is not chosen keeps equal before and
        // after values, so Resize sees no change there.
        before = after = bUseBody ? body : frame;
        if (bH) after.left = dLeft, after.right = dRight;
        if (bV) after.top = dTop, after.bottom = dBottom;
    } else {
        if (bH) {
            // Here the target is meant for the frame, so the margins are taken off first: a body
            // 10 to 90 in a frame 0 to 100, fitted to 0 to 200, becomes 10 to 190.
            after.left = dLeft + std::fabs(frame.left - body.left);
            after.right = dRight - std::fabs(frame.right - body.right);
        }
        if (bV) {
            after.top = dTop + std::fabs(frame.top - body.top);
            after.bottom = dBottom - std::fabs(frame.bottom - body.bottom);
        }
        // Margins wider than the target would turn the rectangle inside out.
        if (after.left > after.right) std::swap(after.left, after.right);
        if (after.top > after.bottom) std::swap(after.top, after.bottom);
        // Joined with the current body, so this mode can enlarge it but not shrink it: a result of
        // 30 to 50 for a body 10 to 90 stays 10 to 90.
        after.left = std::fmin(after.left, body.left);
        after.top = std::fmin(after.top, body.top);
        after.right = std::fmax(after.right, body.right);
        after.bottom = std::fmax(after.bottom, body.bottom);
    }
    return Resize(before, after, 0);
}

// With y growing downwards a positive angle turns clockwise on screen: (10, 0) turned by 90 about
// the origin lands at about (0, 10).
tagDBLPOINT CCptDrawObject::TurnPoint(tagDBLPOINT pt, tagDBLPOINT c, double dAngle)
{
    const double a = dAngle * kPi / 180;
    return {(pt.x - c.x) * std::cos(a) - (pt.y - c.y) * std::sin(a) + c.x,
            (pt.y - c.y) * std::cos(a) + (pt.x - c.x) * std::sin(a) + c.y};
}

tagDBLPOINT CCptDrawObject::ConvertRotatePoint(tagDBLPOINT pt, double dAngle, int bAddRotation)
{
    const tagDBLRECT r = GetBodyRect();
    const tagDBLPOINT c = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    return TurnPoint(pt, c, dAngle + (bAddRotation == 1 ? m_dRotationAngle : 0));
}

double CCptDrawObject::CalcRotateAngle(tagDBLPOINT pt)
{
    const tagDBLRECT r = GetBodyRect();
    const double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // The swapped arguments put 0 straight above the centre and count clockwise: a point to the
    // right gives about 90, one to the left about -90, and the centre itself 0.
    return std::atan2(pt.x - cx, cy - pt.y) * 180 / kPi;
}

int CCptDrawObject::IsSameTagName(const CString& s) const
{
    // The first name is tested first, so 1 is returned when both match.
    if (m_strTagName == s) return 1;
    if (m_strTagName2 == s) return 2;
    return 0;
}

DWORD CCptDrawObject::PtInGraph(POINT pt)
{
    CKWFrameBuffer* pFb = m_pFrameBuffer;
    if (!pFb || pFb->IsBuffer()) return 0;
    if (pt.x < m_nX || pt.y < m_nY || pt.x >= m_nX + m_nWidth || pt.y >= m_nY + m_nHeight) return 0;
    const LONG dx = pt.x - m_nX, dy = pt.y - m_nY;
    // The frame can be larger than the buffer, and the index below must stay inside the pixels.
    if (dx >= LONG(pFb->GetWidth()) || dy >= LONG(pFb->GetHeight())) return 0;
    return pFb->GetBufferDWord()[size_t(dy) * pFb->GetWidth() + size_t(dx)];
}

DWORD CCptDrawObject::CheckSelectObject(POINT pt, double dScale, int bWantPixel)
{
    auto answer = [&](DWORD dw) -> DWORD {
        if (bWantPixel) return dw;
        // Without bWantPixel just the top byte decides, so a pixel with colour but zero alpha is a
        // miss. With bWantPixel the same pixel is non-zero and ends the search below.
        return (dw >> 24) ? 0xFFFFFFFF : 0;
    };
    if (m_nSelectArea <= 0) return answer(PtInGraph(pt));
    // The reach is divided by the scale, which must not be 0: 6 at scale 0.5 gives 12, a square of
    // 25 by 25 points. Columns are scanned from the left, so the first hit need not be the
    // nearest.
    const int t = RoundHalfAway(m_nSelectArea / dScale);
    for (LONG x = pt.x - t; x <= pt.x + t; ++x) {
        for (LONG y = pt.y - t; y <= pt.y + t; ++y) {
            const DWORD dw = answer(PtInGraph({x, y}));
            if (dw) return dw;
        }
    }
    return 0;
}

RECT CCptDrawObject::CalcWholeGrayRect()
{
    CDrawGraph2* pDG2 = GetDrawGraph2();
    CBox box = pDG2->GetDispEria();
    if (CDrawGraph2::CalcCutGrayMargin(pDG2->GetWholeGray(), box)) {
        const CBox& body = pDG2->GetBodyEria();
        box.x += m_nX - body.x;
        box.y += m_nY - body.y;
        return box.GetRect();
    }
    return GetRect();
}

tagDBLPOINT CCptDrawObject::GetRotatePoint(tagDBLPOINT pt)
{
    CDrawGraph2* pDG2 = GetDrawGraph2();
    // The negative angle undoes the object's rotation. The centre comes from the figure here,
    // whereas ConvertRotatePoint turns about the middle of the body.
    return TurnPoint(pt, {pDG2->GetRotateCenterX(), pDG2->GetRotateCenterY()}, -m_dRotationAngle);
}

tagDBLPOINT CCptDrawObject::GetRotatePoint()
{
    const tagDBLRECT r = GetBodyRect();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

int CCptDrawObject::CreateForced()
{
    // The old value is put back rather than 0, so a call made while Draw has the flag raised does
    // not lower it.
    const int nSaved = m_nEnableCreate;
    m_nEnableCreate = 1;
    const int n = Create();
    m_nEnableCreate = nSaved;
    return n;
}

// Handles 1 to 4 are the corners top left, bottom left, top right and bottom right; 5 to 8 are the
// left, top, right and bottom edges. Other numbers move no edge.
int CCptDrawObject::MovePointRect(tagDBLRECT& r, int nHandle, tagDBLPOINT pt, int bFromCenter)
{
    if (!bFromCenter) {
        switch (nHandle) {
        case 1: r.left = pt.x, r.top = pt.y; break;
        case 2: r.left = pt.x, r.bottom = pt.y; break;
        case 3: r.right = pt.x, r.top = pt.y; break;
        case 4: r.right = pt.x, r.bottom = pt.y; break;
        case 5: r.left = pt.x; break;
        case 6: r.top = pt.y; break;
        case 7: r.right = pt.x; break;
        case 8: r.bottom = pt.y; break;
        default: break;
        }
    } else {
        // b and a are outward growth, applied to both opposite edges so the centre stays: for 10
        // to 30, handle 7 dragged to 35 gives b = 5 and the result 5 to 35.
        double b = 0, a = 0;
        switch (nHandle) {
        case 1: b = r.left - pt.x, a = r.top - pt.y; break;
        case 2: b = r.left - pt.x, a = pt.y - r.bottom; break;
        case 3: b = pt.x - r.right, a = r.top - pt.y; break;
        case 4: b = pt.x - r.right, a = pt.y - r.bottom; break;
        case 5: b = r.left - pt.x; break;
        case 6: a = r.top - pt.y; break;
        case 7: b = pt.x - r.right; break;
        case 8: a = pt.y - r.bottom; break;
        default: break;
        }
        r.left -= b;
        r.right += b;
        r.top -= a;
        r.bottom += a;
    }
    // A handle dragged past the opposite edge would leave a negative size.
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return 1;
}

int CCptDrawObject::OnMouseMovePointRect(tagDBLRECT r, tagDBLPOINT size, UINT nFlags, int nHandle, double& x,
                                         double& y, int bPixelAspect, int bFromCenter)
{
    // Returning 0 leaves x and y as they came; this happens for edge handles and when neither
    // Shift nor Control is held.
    if (nHandle < 1 || nHandle > 4 || !(nFlags & (KW_MK_SHIFT | KW_MK_CONTROL))) return 0;
    double a = 1, b = 1;
    // a is width over height and b its inverse. Shift takes them from size, whose parts must not
    // be 0, and wins over Control, which gives a square or the 1.125 ratio.
    if (nFlags & KW_MK_SHIFT) {
        a = size.x / size.y;
        b = size.y / size.x;
    } else if (bPixelAspect) {
        a = 1.125;
        b = 1 / 1.125;
    }
    tagDBLPOINT anchor;
    if (bFromCenter) {
        anchor = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    } else {
        switch (nHandle) {
        case 1: anchor = {r.right, r.bottom}; break;
        case 2: anchor = {r.right, r.top}; break;
        case 3: anchor = {r.left, r.bottom}; break;
        default: anchor = {r.left, r.top}; break;
        }
    }
    // The axis that is ahead for the ratio leads and the other is recomputed. With a = 2, b = 0.5
    // and the anchor at the origin, handle 4 at (100, 30) compares 100 with 60 and sets y to 50.
    const int g = RoundHalfAway(anchor.x - x), h = RoundHalfAway(anchor.y - y);
    // Corners 1 and 4 lie where both offsets from the anchor have the same sign; for 2 and 3 the
    // signs differ, so the difference is reversed.
    const bool bMain = nHandle == 1 || nHandle == 4;
    if (std::abs(g) > std::abs(h) * a)
        y = (bMain ? x - anchor.x : anchor.x - x) * b + anchor.y;
    else
        x = (bMain ? y - anchor.y : anchor.y - y) * a + anchor.x;
    return 1;
}

tagDBLRECT CCptDrawObject::MovePositionRect(int nCode, tagDBLRECT r, tagDBLRECT ref)
{
    const double w = r.right - r.left, h = r.bottom - r.top;
    // The codes are those of MovePosition, but the hundreds are dropped: the caller chooses body
    // or frame by the rectangle it passes.
    const int m = nCode % 100;
    if (m <= 11) {
        switch (m % 3) {
        case 0: r.left = ref.left; break;
        case 1: r.left = (ref.left + ref.right) / 2 - w / 2; break;
        default: r.left = ref.right - w; break;
        }
        r.right = r.left + w;
    }
    if (m <= 2 || m == 12)
        r.top = ref.top;
    else if (m <= 5 || m == 13)
        r.top = (ref.top + ref.bottom) / 2 - h / 2;
    else if (m <= 8 || m == 14)
        r.top = ref.bottom - h;
    r.bottom = r.top + h;
    return r;
}

// Kinds 2 and 3 just test: 2 needs positive sizes before and after, 3 just before. Kinds 0 and 1
// also repair, and kind 1 ignores the after size. Any other kind is accepted.
int CCptDrawObject::CheckResize(CCptDrawObject* pObject, tagDBLRECT& before, tagDBLRECT& after, double, double,
                                int nKind)
{
    const bool bBeforeW = before.right - before.left > 0, bBeforeH = before.bottom - before.top > 0;
    const bool bAfterW = after.right - after.left > 0, bAfterH = after.bottom - after.top > 0;
    if (nKind == 2) return bBeforeW && bBeforeH && bAfterW && bAfterH;
    if (nKind == 3) return bBeforeW && bBeforeH;
    if (nKind != 0 && nKind != 1) return 1;
    const bool bBadW = !bBeforeW || (nKind == 0 && !bAfterW);
    const bool bBadH = !bBeforeH || (nKind == 0 && !bAfterH);
    const int nType = GetType(pObject);
    if (bBadW) {
        const std::u16string msg =
            KwFormat(u"W Resize Invalid(Type:%d, Before:l=%.3lf, r=%.3lf, After:l=%.3lf, r=%.3lf)", nType,
                     before.left, before.right, after.left, after.right);
        CVyrLog::AddGlobalLog(0, 0, u"CheckResize", msg.c_str(), 1);
        // Both ranges become 0 to 1, so scaling by after over before gives 1 with no division by
        // zero. One bad axis still returns 1; both bad return 0.
        before.left = after.left = 0;
        before.right = after.right = 1;
    }
    if (bBadH) {
        const std::u16string msg =
            KwFormat(u"H Resize Invalid(Type:%d, Before:t=%.3lf, b=%.3lf, After:t=%.3lf, b=%.3lf)", nType,
                     before.top, before.bottom, after.top, after.bottom);
        CVyrLog::AddGlobalLog(0, 0, u"CheckResize", msg.c_str(), 1);
        before.top = after.top = 0;
        before.bottom = after.bottom = 1;
    }
    return bBadW && bBadH ? 0 : 1;
}

int CCptDrawObject::DrawDecoratedImage(CDrawGraph2* pFigure, CKWFrameBuffer* pImage, CKWGrayBitmap* pCover, CBox box,
                                       int nDraft, CKWFrameBuffer* pOut)
{
    // The figure is set up for a draft factor D, and its result is enlarged by D afterwards;
    // values below 1 count as 1 and draw straight into pOut.
    const int D = std::max(nDraft, 1);
    // Resetting comes first, as it would otherwise undo the settings that follow.
    pFigure->SetDefault();
    SetDG2Base(pFigure, D);
    CKWFillMap face;
    face.SetFBuffMap(pImage, m_dRotationAngle);
    pFigure->SetBodyFillMap(face);
    SetDG2Decorate(pFigure, 0, D);
    pFigure->SetGrayBmp(pCover, &box);
    if (D == 1) return pFigure->DrawFrame(pOut);
    CKWFrameBuffer drawn;
    const int nResult = pFigure->DrawFrame(&drawn);
    pOut->DeleteFrameBuffer();
    CKWFillter::UpScaleFrameBuffer(&drawn, pOut, D);
    if (CKWGrayBitmap* pWhole = pFigure->GetWholeGray()) {
        // The bitmap is both source and target, so a copy is taken before it is emptied. It has to
        // grow with the picture, because Draw uses it as a mask over the same pixels in mode 2.
        CKWGrayBitmap small = *pWhole;
        pWhole->Delete();
        CKWFillter::UpScaleGrayBitmap(&small, pWhole, D);
    }
    return nResult;
}
