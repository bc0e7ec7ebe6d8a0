/*
 * Paints a label, a separator or one of two pictures in the skin's colours. OnPaint picks the way:
 * picture mode first, then the SS_BLACKFRAME separator, and otherwise the base class draws the
 * text using the colours from CtlColor. SetImages switches picture mode on and off.
 */
#include "editor/controls/CptDrawStatic.h"

#include "editor/controls/DrawingManager2.h"
#include "editor/controls/PngResource.h"

CCptDrawStatic::CCptDrawStatic(QWidget* pParent, DWORD dwStyle) : CStatic(pParent, dwStyle)
{
    ModifyStyleEx(WS_EX_STATICEDGE | WS_EX_RIGHT, 0);
}

CCptDrawStatic::~CCptDrawStatic()
{
    m_image1.Destroy();
    m_image2.Destroy();
}

void CCptDrawStatic::SetImages(UINT nFirstID, UINT nSecondID)
{
    m_nPictureMode = (nFirstID != 0 || nSecondID != 0) ? 1 : 0;
    // Both old pictures go before loading, so an id of 0 leaves its slot empty and
    // DrawPictureCentred then draws nothing for it.
    m_image1.Destroy();
    m_image2.Destroy();
    if (nFirstID != 0)
        LoadPngResource(nFirstID, &m_image1);
    if (nSecondID != 0)
        LoadPngResource(nSecondID, &m_image2);
    Invalidate(FALSE);
}

COLORREF CCptDrawStatic::CtlColor(CDC* pDC)
{
    pDC->SetBkColor(m_crBack);
    pDC->SetTextColor(m_crText);
    return m_crBack;
}

void CCptDrawStatic::DrawFrame(CDC& dc)
{
    RECT r;
    GetClientRect(&r);
    CDrawingManager2 dm(dc);
    // Right and bottom of the client rectangle are exclusive while DrawLine paints both end
    // points, hence the - 1.
    dm.DrawLine(r.left, r.top, r.left, r.bottom - 1, m_crFrame);
    dm.DrawLine(r.right - 1, r.top, r.right - 1, r.bottom - 1, m_crFrame);
    dm.DrawLine(r.left, r.top, r.right - 1, r.top, m_crFrame);
    dm.DrawLine(r.left, r.bottom - 1, r.right - 1, r.bottom - 1, m_crFrame);
}

void CCptDrawStatic::OnPaint()
{
    RECT r;
    GetClientRect(&r);
    if (m_nPictureMode) {
        CPaintDC dc(this);
        dc.FillSolidRect(r, m_crBack);
        DrawPictureCentred(dc, isEnabled() ? m_image1 : m_image2, r, m_fScale);
        if (m_nDrawFrame)
            DrawFrame(dc);
        return;
    }
    if ((GetStyle() & SS_TYPEMASK) == SS_BLACKFRAME) {
        CPaintDC dc(this);
        const CRect rc(r);
        // The separator runs along the longer side, dark half first: 2 wide by 100 high gives a
        // dark column 0 and a light column 1.
        if (rc.Width() < rc.Height()) {
            const int xMid = rc.left + rc.Width() / 2;
            dc.FillSolidRect(CRect(rc.left, rc.top, xMid, rc.bottom), RGB(40, 40, 40));
            dc.FillSolidRect(CRect(xMid, rc.top, rc.right, rc.bottom), RGB(115, 115, 115));
        } else {
            const int yMid = rc.top + rc.Height() / 2;
            dc.FillSolidRect(CRect(rc.left, rc.top, rc.right, yMid), RGB(40, 40, 40));
            dc.FillSolidRect(CRect(rc.left, yMid, rc.right, rc.bottom), RGB(115, 115, 115));
        }
        return;
    }
    CStatic::OnPaint();
    if (m_nDrawFrame) {
        CPaintDC dc(this);
        DrawFrame(dc);
    }
}

void CCptDrawStatic::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The system's own double-click handling must see no text; a text the
    // parent sets while it is notified stays.
    const CString strKept = GetWindowText();
    // Redraw is off while the text is emptied, so the label does not flash blank.
    SetRedraw(FALSE);
    SetWindowText(CString());
    SetRedraw(TRUE);
    CStatic::OnLButtonDblClk(nFlags, point);
    if (GetWindowText().IsEmpty())
        SetWindowText(strKept);
}
