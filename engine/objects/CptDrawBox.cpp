/*
 * Draws and edits the figures that fill a bounding box of doubles. Create goes through CreateBox,
 * which dresses the primitive, puts the box edges in order, hands the box divided by the draft
 * divisor to the kind's SetFigure and renders through DrawFrameEria, which writes the frame
 * rectangle back in layer pixels. Edits change m_Box, some of them together with the frame's
 * whole-pixel position, and the picture follows at the next Create. The static functions apply the
 * same rules to rectangles and points handed in by the caller.
 */
#include "engine/objects/CptDrawBox.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/primitives/KWFillter.h"
#include "engine/primitives/KWRound.h"
#include "raster/KWGrayBitmap.h"

namespace {

constexpr double kPi = 3.14159;

} // namespace

int CCptDrawBox::DrawFrameEria(CCptDrawObject* pObject, int nDraft)
{
    CDrawGraph2* pDG2 = pObject->GetDrawGraph2();
    const int n = nDraft > 1 ? nDraft : 1;
    CBox disp, body;
    int nResult = 0;
    try {
        if (n == 1) {
            nResult = pDG2->DrawFrameEria(pObject->GetFrameBuffer(), disp, body);
        } else {
            CKWFrameBuffer small;
            nResult = pDG2->DrawFrameEria(&small, disp, body);
            // The primitive's whole coverage must match the enlarged frame.
            CKWGrayBitmap wholeCopy;
            // UpScaleGrayBitmap writes its result into pWhole, the bitmap it would otherwise read
            // from, so the small coverage is copied out first.
            CKWGrayBitmap* pWhole = pDG2->GetWholeGray();
            if (pWhole) CDrawGraph2::CopyGrayBitmap(&wholeCopy, pWhole);
            CKWFillter::UpScaleFrameBuffer(&small, pObject->GetFrameBuffer(), n);
            if (pWhole) CKWFillter::UpScaleGrayBitmap(&wholeCopy, pWhole, n);
        }
    } catch (const std::invalid_argument&) {
        // Too few points for the figure's kind (a stored figure can hold
        // any number): nothing is drawn.
        return 0;
    }
    // The small drawing's area is brought back to layer pixels: with n = 3, disp.x = 10 and
    // disp.width = 20 the frame starts at 30 and stores the width 59.
    pObject->SetX(n * disp.x);
    pObject->SetY(n * disp.y);
    pObject->SetWidth(n * disp.width - 1);
    pObject->SetHeight(n * disp.height - 1);
    return nResult;
}

int CCptDrawBox::BeginFigure(CCptDrawObject* p, int bDecorate)
{
    if (GetEcoMode() && !p->GetEnableCreate()) {
        p->SetCreated(0);
        return 0;
    }
    p->SetCreated(1);
    CDrawGraph2* pDG2 = p->GetDrawGraph2();
    // The reset has to come before the SetDG2 calls, which put the record's values on top of the
    // defaults.
    pDG2->SetDefault();
    p->SetDG2Base(pDG2, p->GetDraftMode());
    p->SetDG2Body(pDG2, p->GetDraftMode());
    if (bDecorate) p->SetDG2Decorate(pDG2, 0, p->GetDraftMode());
    return 1;
}

void CCptDrawBox::SetFigureArrows(CCptDrawObject* p, int n, int bJoint)
{
    // The primitive's setters mark it changed only when a value differs.
    CDrawGraph2* pDG2 = p->GetDrawGraph2();
    pDG2->SetArrowBeginType(p->GetArrowBeginType());
    pDG2->SetArrowBeginSize(p->GetArrowBeginSize() / n);
    pDG2->SetArrowBeginSize2(p->GetArrowBeginSize2() / n);
    pDG2->SetArrowBeginSize3(p->GetArrowBeginSize3() / n);
    pDG2->SetArrowEndType(p->GetArrowEndType());
    pDG2->SetArrowEndSize(p->GetArrowEndSize() / n);
    pDG2->SetArrowEndSize2(p->GetArrowEndSize2() / n);
    pDG2->SetArrowEndSize3(p->GetArrowEndSize3() / n);
    if (bJoint) {
        pDG2->SetArrowJointType(p->GetArrowJointType());
        pDG2->SetArrowJointSize(p->GetArrowJointSize() / n);
    }
}

void CCptDrawBox::KeepOneAxis(CDblPoint a, double& x, double& y)
{
    // With a at (10, 10) and the pointer at (40, 25) the move is 30 across and 15 down, so y goes
    // back to 10. Equal distances take the else branch and hold x.
    if (std::fabs(a.x - x) > std::fabs(a.y - y))
        y = a.y;
    else
        x = a.x;
}

KwCursor CCptDrawBox::FrameHandleCursor(int nHandle)
{
    // The numbering is that of FrameHandlePoint, with opposite handles sharing a cursor, so a
    // change of numbering has to be made in both.
    switch (nHandle) {
    case 1: case 4: return KwCursorSizeNWSE;
    case 2: case 3: return KwCursorSizeNESW;
    case 5: case 7: return KwCursorSizeWE;
    case 6: case 8: return KwCursorSizeNS;
    default: return KwCursorArrow;
    }
}

tagDBLPOINT CCptDrawBox::FrameHandlePoint(const tagDBLRECT& r, int nHandle)
{
    const double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    switch (nHandle) {
    case 1: return {r.left, r.top};
    case 2: return {r.left, r.bottom};
    case 3: return {r.right, r.top};
    case 4: return {r.right, r.bottom};
    case 5: return {r.left, cy};
    case 6: return {cx, r.top};
    case 7: return {r.right, cy};
    case 8: return {cx, r.bottom};
    default: return {-1, -1};
    }
}

int CCptDrawBox::ResizeRect(CCptDrawObject* pObject, tagDBLRECT& r, tagDBLRECT before, tagDBLRECT after)
{
    // An invalid axis comes back as 0..1 on both sides, which maps it onto
    // itself.
    if (!CheckResize(pObject, before, after, 0, 0, 0)) return 0;
    // These divisions lean on CheckResize having replaced an invalid axis. Example: before
    // 100..200 and after 100..300 give sx = 2, and a left edge of 150 becomes (150 - 100) * 2 +
    // 100 = 200.
    const double sx = (after.right - after.left) / (before.right - before.left);
    const double sy = (after.bottom - after.top) / (before.bottom - before.top);
    r.left = (r.left - before.left) * sx + after.left;
    r.right = (r.right - before.left) * sx + after.left;
    r.top = (r.top - before.top) * sy + after.top;
    r.bottom = (r.bottom - before.top) * sy + after.top;
    return 1;
}

tagDBLPOINT CCptDrawBox::GridMoveAddRect(const tagDBLRECT& r, double dx, double dy, double dGridX, double dGridY)
{
    auto snap = [](double dFirst, double dSecond, double d, double g) {
        // A grid of 0 leaves the move alone. Otherwise a and b are the whole moves that put one
        // edge on a grid line, and the shorter is taken: edges 13 and 47 moved by 5 on a grid of
        // 10 give 7 and 3, so the right edge lands on 50.
        if (!(g != 0)) return d;
        const double a = g * RoundHalfAway((dFirst + d) / g) - dFirst;
        const double b = g * RoundHalfAway((dSecond + d) / g) - dSecond;
        return std::fabs(b) < std::fabs(a) ? b : a;
    };
    return {snap(r.left, r.right, dx, dGridX), snap(r.top, r.bottom, dy, dGridY)};
}

void CCptDrawBox::SetBoxX(double d)
{
    const double w = GetBoxW();
    m_Box.left = d;
    m_Box.right = d + w;
}

void CCptDrawBox::SetBoxY(double d)
{
    const double h = GetBoxH();
    m_Box.top = d;
    m_Box.bottom = d + h;
}

// A dragged handle or a key step can carry one edge past its opposite; CreateBox calls this so
// that SetFigure receives ordered edges.
void CCptDrawBox::Normalize()
{
    if (m_Box.left > m_Box.right) std::swap(m_Box.left, m_Box.right);
    if (m_Box.top > m_Box.bottom) std::swap(m_Box.top, m_Box.bottom);
}

int CCptDrawBox::GetPointCnt() { return m_nLock ? 0 : 8; }

tagDBLPOINT CCptDrawBox::GetPoint(int nHandle) { return FrameHandlePoint(m_Box, nHandle); }

KwCursor CCptDrawBox::GetPointCursor(int nHandle) { return FrameHandleCursor(nHandle); }

int CCptDrawBox::Move(LONG x, LONG y, int bRelative, int bCheckLock)
{
    // The shift is taken from the frame's position before and after the base call, so absolute and
    // relative moves need no separate cases. The box moves by whole pixels and keeps its fraction:
    // 10.25 moved by 5 becomes 15.25.
    const LONG nX = m_nX, nY = m_nY;
    if (!CCptDrawObject::Move(x, y, bRelative, bCheckLock)) return 0;
    const double dx = m_nX - nX, dy = m_nY - nY;
    m_Box = {m_Box.left + dx, m_Box.top + dy, m_Box.right + dx, m_Box.bottom + dy};
    return 1;
}

int CCptDrawBox::MovePoint(int nHandle, tagDBLPOINT pt, int bFromCenter)
{
    if (m_nLock) return 0;
    // One step of undo for MovePointRest; the next MovePoint overwrites it.
    m_RestRect = m_Box;
    MovePointRect(m_Box, nHandle, pt, bFromCenter);
    return 1;
}

int CCptDrawBox::MovePointRest(int, tagDBLPOINT)
{
    if (m_nLock) return 0;
    m_Box = m_RestRect;
    return 1;
}

int CCptDrawBox::MovePointAdd(int nKey, int nStep)
{
    if (m_nLock) return 0;
    // The left and right keys work on the right edge, the up and down keys on the bottom edge
    // unless m_nKeyMovePointDir is 1.
    const bool bTopEdge = m_nKeyMovePointDir == 1;
    switch (nKey) {
    case KW_VK_LEFT: m_Box.right -= nStep; break;
    case KW_VK_RIGHT: m_Box.right += nStep; break;
    case KW_VK_UP: (bTopEdge ? m_Box.top : m_Box.bottom) -= nStep; break;
    case KW_VK_DOWN: (bTopEdge ? m_Box.top : m_Box.bottom) += nStep; break;
    default: break;
    }
    return 1;
}

int CCptDrawBox::Resize(tagDBLRECT before, tagDBLRECT after, int)
{
    return ResizeRect(this, m_Box, before, after);
}

int CCptDrawBox::MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom)
{
    if (m_nLock) return 0;
    const LONG nX = m_nX, nY = m_nY;
    const int nResult = CCptDrawObject::MovePosition(nCode, dLeft, dTop, dRight, dBottom);
    const double dx = m_nX - nX, dy = m_nY - nY;
    m_Box = {m_Box.left + dx, m_Box.top + dy, m_Box.right + dx, m_Box.bottom + dy};
    return nResult;
}

int CCptDrawBox::FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int bExact)
{
    // The box keeps its left (top) margin inside the frame; the right
    // (bottom) follows the given edge less both margins of the frame.
    auto fit = [bExact](double& dLow, double& dHigh, double dFrom, double dTo, LONG nPos, LONG nSize) {
        // A frame that already matches is left alone; going on would pull the high edge in by the
        // low margin at each repeat.
        if (dFrom == nPos && dTo == nPos + nSize) return;
        if (nSize == 0 || dFrom == dTo || bExact) {
            dLow = dFrom;
            dHigh = dTo;
            return;
        }
        const double dMargins = nSize + dLow - dHigh;
        dLow = dFrom + (dLow - nPos);
        dHigh = dTo - dMargins;
    };
    if (nAxes == 1 || nAxes == 3) fit(m_Box.left, m_Box.right, dLeft, dRight, m_nX, m_nWidth);
    if (nAxes == 2 || nAxes == 3) fit(m_Box.top, m_Box.bottom, dTop, dBottom, m_nY, m_nHeight);
    return 1;
}

int CCptDrawBox::OnMouseMovePoint(UINT nFlags, int nHandle, double& x, double& y, int bPixelAspect, int bFromCenter)
{
    return OnMouseMovePointRect(m_Box, {GetBoxW(), GetBoxH()}, nFlags, nHandle, x, y, bPixelAspect, bFromCenter);
}

tagDBLPOINT CCptDrawBox::GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY)
{
    return GridMoveAddRect(m_Box, dx, dy, dGridX, dGridY);
}

int CCptDrawBox::CreateBox()
{
    // The 3D texture value switches the decorations of box figures.
    if (!BeginFigure(this, Get3DTexture())) return 1;
    Normalize();
    const int n = DraftDivisor();
    // Divided by n here and multiplied by n in DrawFrameEria: at n = 2 the edges 10 and 50 are
    // drawn as 5 and 25.
    const tagDBLRECT r = {m_Box.left / n, m_Box.top / n, m_Box.right / n, m_Box.bottom / n};
    SetFigure(GetDrawGraph2(), r, n);
    return DrawFrameEria(this, n);
}

void CCptDrawRect::SetFigure(CDrawGraph2* pDG2, const tagDBLRECT& r, int n)
{
    // The radii are whole numbers, so the draft division drops the fraction: radius 5 at n = 2 is
    // drawn as 2.
    if (m_nVertexType == 0)
        pDG2->SetRect(&r);
    else
        pDG2->SetRoundRect(&r, {double(m_nRadiusX / n), double(m_nRadiusY / n)});
}

void CCptDrawEllipse::SetFigure(CDrawGraph2* pDG2, const tagDBLRECT& r, int)
{
    if (m_nSector == 0)
        pDG2->SetEllipse(&r);
    else
        pDG2->SetPie(&r, m_dDegStart, m_dDegEnd);
}

void CCptDrawRegPolygon::SetFigure(CDrawGraph2* pDG2, const tagDBLRECT& r, int)
{
    if (m_nSerrate == 0)
        pDG2->SetRegPolygon(&r, m_nVertex, m_dAddReg);
    else
        pDG2->SetSerPolygon(&r, m_nVertex, m_dAddReg, m_dEvenPer / 100, m_dEvenAddReg);
}

void CCptDrawRegPolygon::GetPointList(std::vector<CDblPoint>& aPoints) const
{
    const int k = std::max<LONG>(m_nVertex, 3);
    const double e = (m_Box.right - m_Box.left) / 2, f = (m_Box.bottom - m_Box.top) / 2;
    const double cx = m_Box.left + e, cy = m_Box.top + f;
    // Angles start at the top, 90 degrees back from the x axis, and run clockwise with y pointing
    // down. Inner points count towards m_nVertex: 10 with serration gives five outer and five
    // inner points.
    const double c = m_dAddReg - 90, d = 360.0 / k;
    double m = e, l = f;
    // A percentage of 0 leaves the inner radii equal to the outer ones instead of collapsing them
    // onto the centre.
    if (m_dEvenPer != 0) {
        m = m_dEvenPer * e / 100;
        l = m_dEvenPer * f / 100;
    }
    for (int i = 0; i < k; ++i) {
        const bool bInner = m_nSerrate != 0 && i % 2 == 1;
        const double a = (i * d + c + (bInner ? m_dEvenAddReg : 0)) * kPi / 180;
        aPoints.push_back(bInner ? CDblPoint{cx + m * std::cos(a), cy + l * std::sin(a)}
                                 : CDblPoint{cx + e * std::cos(a), cy + f * std::sin(a)});
    }
}
