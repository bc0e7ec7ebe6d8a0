#include "windows3d/Lumora3DMotionEditorRUi/ColorStatics.h"

#include <QFontMetrics>

#include <algorithm>

#include "platform/MessageTarget.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/Gdi.h"
#include "windows3d/Lumora3DMotionEditorRUi/LockInterface.h"
#include "windows3d/uikit/EditorCtlColor.h"

CLockInterface* FindLockInterface(QWidget* pFrom)
{
    for (QWidget* p = pFrom ? pFrom->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* pLock = dynamic_cast<CLockInterface*>(p)) return pLock;
    return nullptr;
}

namespace {

void HLine(CDC& dc, int x0, int x1, int y, COLORREF cr)
{
    if (x1 > x0) dc.FillSolidRect(x0, y, x1 - x0, 1, cr);
}
void VLine(CDC& dc, int x, int y0, int y1, COLORREF cr)
{
    if (y1 > y0) dc.FillSolidRect(x, y0, 1, y1 - y0, cr);
}

} // namespace

CColorStcCtrl::CColorStcCtrl(QWidget* pParent, DWORD dwStyle) : CStatic(pParent, dwStyle) {}

COLORREF CColorStcCtrl::CtlColor(CDC* pDC)
{
    if (pDC) pDC->SetBkColor(RGB(75, 75, 75));
    return EditorCtlColor(pDC, this, CTLCOLOR_STATIC);
}

void CColorStcCtrl::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, CtlColor(&dc));
    DrawItem(&dc);
}

void CColorStcCtrl::DrawItem(CDC* pDC)
{
    CDC& dc = *pDC;
    RECT r;
    GetClientRect(&r);
    dc.FillSolidRect(100, r.top, r.right - 100, 24 - r.top, RGB(40, 40, 40));
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    HLine(dc, r.left, r.right, r.top, black);
    HLine(dc, r.left, r.right, r.top + 1, black);
    HLine(dc, r.left, r.right, r.top + 2, white);
    HLine(dc, r.left, r.right, r.bottom - 1, black);
    // The line at x = right lies just outside the client area, as drawn.
    VLine(dc, r.right, r.top, r.bottom, black);
    HLine(dc, r.left, 100, r.top + 3, black);
    VLine(dc, r.right - 1, 24, r.bottom, black);
    dc.SelectFont(font());
    dc.SetBkMode(TRANSPARENT);
    const int nWidth = QFontMetrics(font()).horizontalAdvance(QString::fromUtf16(m_strCaption.GetString(), m_strCaption.GetLength()));
    RECT rcText{r.left + (100 - nWidth) / 2, r.top + 10, 100, r.bottom};
    dc.DrawText(m_strCaption, &rcText, 0);
}

CColorStatic::CColorStatic(QWidget* pParent, DWORD dwStyle) : CStatic(pParent, dwStyle) {}

void CColorStatic::FillClient(CDC& dc)
{
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, m_crFill);
}

void CColorStatic::OnPaint()
{
    CPaintDC dc(this);
    FillClient(dc);
}

CCoordStatic::CCoordStatic(QWidget* pParent, DWORD dwStyle) : CColorStatic(pParent, dwStyle) {}

void CCoordStatic::SetMarkerX(float v)
{
    RECT rc;
    GetClientRect(&rc);
    m_nMarkerX = (rc.left + rc.right) / 2 - static_cast<int>((rc.right - rc.left - 1) * v * -0.5);
}

void CCoordStatic::SetMarkerY(float v)
{
    RECT rc;
    GetClientRect(&rc);
    m_nMarkerY = (rc.top + rc.bottom) / 2 - static_cast<int>((rc.bottom - rc.top - 1) * v * 0.5);
}

void CCoordStatic::OnPaint()
{
    CPaintDC dc(this);
    FillClient(dc);
    RECT rc;
    GetClientRect(&rc);
    VLine(dc, m_nMarkerX, rc.top, rc.bottom, m_crPen);
    HLine(dc, rc.left, rc.right, m_nMarkerY, m_crPen);
    // The ellipse in a 2 x 2 box is its four pixels' outline.
    dc.FillSolidRect(m_nMarkerX, m_nMarkerY, 2, 2, m_crPen);
}

void CCoordStatic::PlaceMarker(CPoint point)
{
    RECT rc;
    GetClientRect(&rc);
    m_nMarkerX = std::clamp<int>(point.x, rc.left, std::max<int>(rc.left, rc.right - 1));
    m_nMarkerY = std::clamp<int>(point.y, rc.top, std::max<int>(rc.top, rc.bottom - 1));
}

void CCoordStatic::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bLockLooked) {
        m_pLock = FindLockInterface(this);
        m_bLockLooked = true;
    }
    if (m_pLock && m_pLock->IsLocked()) return;
    // The press already holds the pointer for this window until the
    // release (Qt's implicit grab), as the capture does.
    m_nDragging = 1;
    PlaceMarker(point);
    update();
    CColorStatic::OnLButtonDown(nFlags, point);
}

void CCoordStatic::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nDragging) {
        PlaceMarker(point);
        update();
    }
    CColorStatic::OnMouseMove(nFlags, point);
}

void CCoordStatic::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_nDragging) return;
    PlaceMarker(point);
    update();
    CColorStatic::OnLButtonUp(nFlags, point);
    if (auto* pParent = dynamic_cast<CWnd*>(parentWidget()))
        SendMessage(pParent->GetSafeHwnd(), WM_MEDITOR_COORD_RELEASED, 1, reinterpret_cast<LPARAM>(this));
    m_nDragging = 0;
}
