#include "editor/controls/CptDrawHoverButton.h"

void CCptDrawHoverButton::OnMouseMove(UINT nFlags, CPoint point)
{
    RECT rc;
    GetClientRect(&rc);
    if (CRect(rc).PtInRect(point) && m_nHover == 0) {
        m_nHover = 1;
        Invalidate(FALSE);
        UpdateWindow();
    }
    CButton::OnMouseMove(nFlags, point);
}

void CCptDrawHoverButton::OnMouseLeave()
{
    m_nHover = 0;
    Invalidate(FALSE);
    UpdateWindow();
    CButton::OnMouseLeave();
}
