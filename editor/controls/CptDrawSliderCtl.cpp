#include "editor/controls/CptDrawSliderCtl.h"

#include <QKeyEvent>

#include <algorithm>
#include <cstdint>

#include "editor/controls/LayoutUnits.h"
#include "platform/qt/Gdi.h"

CCptDrawSliderCtl::CCptDrawSliderCtl(QWidget* pParent, DWORD dwStyle) : CSliderCtrl(pParent, dwStyle)
{
    setFocusPolicy(Qt::StrongFocus);
}

CCptDrawSliderCtl::~CCptDrawSliderCtl() = default;

COLORREF CCptDrawSliderCtl::CtlColor(CDC* pDC)
{
    pDC->SetBkColor(RGB(85, 85, 85));
    pDC->SetTextColor(RGB(255, 255, 255));
    return GetSharedDarkBrush();
}

void CCptDrawSliderCtl::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    m_nRangeMin = nMin;
    m_nRangeMax = std::max(nMin, nMax);
    CSliderCtrl::SetRange(nMin, nMax, bRedraw);
}

int CCptDrawSliderCtl::PosAt(int x) const
{
    const int nWidth = std::max(1, width() - 8);
    return m_nRangeMin +
           static_cast<int>(static_cast<int64_t>(std::clamp(x - 4, 0, nWidth)) * (m_nRangeMax - m_nRangeMin) / nWidth);
}

void CCptDrawSliderCtl::MoveTo(int nPos, UINT nCode)
{
    SetPos(std::clamp(nPos, m_nRangeMin, m_nRangeMax));
    Notify(nCode);
}

void CCptDrawSliderCtl::OnLButtonDown(UINT, CPoint point)
{
    setFocus(Qt::MouseFocusReason);
    m_bTracking = true;
    MoveTo(PosAt(point.x), TB_THUMBTRACK);
}

void CCptDrawSliderCtl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bTracking && (nFlags & MK_LBUTTON) != 0 && PosAt(point.x) != GetPos()) MoveTo(PosAt(point.x), TB_THUMBTRACK);
}

void CCptDrawSliderCtl::OnLButtonUp(UINT, CPoint)
{
    if (!m_bTracking) return;
    m_bTracking = false;
    Notify(TB_ENDTRACK);
}

void CCptDrawSliderCtl::keyPressEvent(QKeyEvent* pEvent)
{
    // The trackbar counts Left and Up towards the minimum.
    switch (pEvent->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: MoveTo(GetPos() - 1, TB_LINEUP); break;
    case Qt::Key_Right:
    case Qt::Key_Down: MoveTo(GetPos() + 1, TB_LINEDOWN); break;
    case Qt::Key_PageUp: MoveTo(GetPos() - m_nPageSize, TB_PAGEUP); break;
    case Qt::Key_PageDown: MoveTo(GetPos() + m_nPageSize, TB_PAGEDOWN); break;
    case Qt::Key_Home: MoveTo(m_nRangeMin, TB_TOP); break;
    case Qt::Key_End: MoveTo(m_nRangeMax, TB_BOTTOM); break;
    default: CSliderCtrl::keyPressEvent(pEvent); return;
    }
    pEvent->accept();
}
