/*
 * Paints an up-down control as two raised halves with arrows and keeps the cursor and press state
 * that picks their colours. The mouse handlers store the last point, whether it is inside and
 * which half is held, and pass the event on to the base class. Painting turns that state into a
 * palette index per half. Hit testing and painting both take their rectangles from GetHalves, so a
 * change there moves the two together.
 */
#include "editor/controls/CptDrawSpinButtonCtrl.h"

#include "editor/controls/DrawingManager2.h"
#include "platform/qt/Gdi.h"

#include <algorithm>

CCptDrawSpinButtonCtrl::~CCptDrawSpinButtonCtrl() = default;

void CCptDrawSpinButtonCtrl::GetHalves(CRect& rcFirst, CRect& rcSecond) const
{
    RECT r;
    GetClientRect(&r);
    const int l = r.left, t = r.top, rr = r.right, b = r.bottom;
    if (GetStyle() & UDS_HORZ) {
        rcFirst = CRect(l + 1, t + 1, l + (rr - l) / 2, b - 1);
        rcSecond = CRect(l + (rr - l) / 2, t + 1, rr - 1, b - 1);
    } else {
        // In a 17 by 21 client the stacked halves cover rows 1 to 9 and 11 to 19; row 10 belongs
        // to neither.
        rcFirst = CRect(l + 1, t + 1, rr - 1, t + (b - t) / 2);
        rcSecond = CRect(l + 1, t + (b - t) / 2 + 1, rr - 1, b - 1);
    }
}

void CCptDrawSpinButtonCtrl::GetHalfStates(int& nFirst, int& nSecond) const
{
    if (!isEnabled()) {
        nFirst = nSecond = 3;
        return;
    }
    CRect rcFirst, rcSecond;
    GetHalves(rcFirst, rcSecond);
    const bool bInFirst = m_bCursorIn && rcFirst.PtInRect(m_ptCursor);
    const bool bInSecond = m_bCursorIn && rcSecond.PtInRect(m_ptCursor);
    if (m_nPressed == 0) {
        nFirst = bInFirst ? 1 : 0;
        nSecond = bInSecond ? 1 : 0;
    } else {
        // While one half is held the other shows no hover. Sliding off the held half drops it to
        // 0, and sliding back shows it pressed again, because m_nPressed is kept.
        nFirst = (m_nPressed == 1 && bInFirst) ? 2 : 0;
        nSecond = (m_nPressed == 2 && bInSecond) ? 2 : 0;
    }
}

void CCptDrawSpinButtonCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect rcFirst, rcSecond;
    GetHalves(rcFirst, rcSecond);
    m_ptCursor = point;
    m_bCursorIn = true;
    m_nPressed = rcFirst.PtInRect(point) ? 1 : rcSecond.PtInRect(point) ? 2 : m_nPressed;
    CSpinButtonCtrl::OnLButtonDown(nFlags, point);
}

void CCptDrawSpinButtonCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_nPressed = 0;
    CSpinButtonCtrl::OnLButtonUp(nFlags, point);
    Invalidate(FALSE);
}

void CCptDrawSpinButtonCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    RECT r;
    GetClientRect(&r);
    m_ptCursor = point;
    m_bCursorIn = CRect(r).PtInRect(point);
    CSpinButtonCtrl::OnMouseMove(nFlags, point);
    Invalidate(FALSE);
}

void CCptDrawSpinButtonCtrl::OnMouseLeave()
{
    m_bCursorIn = false;
    CSpinButtonCtrl::OnMouseLeave();
    Invalidate(FALSE);
}

void CCptDrawSpinButtonCtrl::OnPaint()
{
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    dc.FillSolidRect(r, RGB(75, 75, 75));
    CRect halves[2];
    GetHalves(halves[0], halves[1]);
    int states[2];
    GetHalfStates(states[0], states[1]);
    const bool bHorz = (GetStyle() & UDS_HORZ) != 0;
    const char16_t glyphs[2] = {bHorz ? u'3' : u'5', bHorz ? u'4' : u'6'};
    const int nCell = std::min(halves[0].Width(), halves[0].Height());
    for (int i = 0; i < 2; ++i) {
        CRect rc = halves[i];
        // The extra row covers the gap that GetHalves leaves between stacked halves.
        rc.bottom += 1;
        const CSkinStateColors& c = SkinStateColors(states[i]);
        DrawRaisedFace(dc, rc, c.crHighlight, c.crTop, c.crBottom, c.crHighlight);
        CRect rcGlyph = rc;
        rcGlyph.DeflateRect(1, 1);
        DrawEngravedArrow(dc, glyphs[i], rcGlyph, nCell, RGB(20, 20, 20), c.crText);
    }
}
