#include "programme/controls/KWEdit.h"

#include "platform/qt/Gdi.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

CKWEdit::CKWEdit(QWidget* pParent, DWORD dwStyle) : CEdit(pParent, dwStyle) { ApplyColours(); }

CKWEdit::~CKWEdit() = default;

COLORREF CKWEdit::FaceColor() const
{
    const bool bWritable = IsWindowEnabled() && (GetStyle() & ES_READONLY) == 0;
    return bWritable && (m_nFocus == 1 || m_bLightLook) ? 0xFFFFFF : 0x3C3C3C;
}

COLORREF CKWEdit::CtlColor(CDC* pDC, UINT nCtlColor)
{
    const bool bEnabled = IsWindowEnabled();
    const bool bReadOnly = (GetStyle() & ES_READONLY) != 0;
    if (nCtlColor == CTLCOLOR_STATIC || bReadOnly || !bEnabled) {
        pDC->SetTextColor(bEnabled && bReadOnly ? 0xFFFFFF : 0x8C8C8C);
        pDC->SetBkColor(0x3C3C3C);
        return m_crDarkBrush;
    }
    if (nCtlColor == CTLCOLOR_EDIT && !m_bLightLook) {
        pDC->SetTextColor(m_nFocus ? 0x000000 : 0xFFFFFF);
        pDC->SetBkColor(m_nFocus ? 0xFFFFFF : 0x3C3C3C);
        return m_nFocus ? m_crWhiteBrush : m_crDarkBrush;
    }
    return CEdit::CtlColor(pDC, nCtlColor);
}

void CKWEdit::Erase()
{
    QWidget* pField = GetField();
    RECT rc;
    GetClientRect(&rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    auto* pLine = qobject_cast<QLineEdit*>(pField);
    if (pLine == nullptr || w <= 0 || h <= 0) return;
    // The one line's height stands for the formatting rectangle's.
    const int nLine = QFontMetrics(pLine->font()).height();
    if (m_rcFormat.left != 7) {
        const int t = (h - nLine) / 2;
        m_rcFormat = CRect(7, t, w - 7, t + nLine);
    }
    // The field lies inside the 1-pixel dark frame; its margins leave the
    // formatting rectangle. The line field keeps its own fixed inner margin
    // (2 pixels each side, 1 above and below) inside the text margins, which
    // the system edit does not: taken off here, so the text starts where the
    // formatting rectangle says and the narrow date fields keep their digits.
    const int nInnerX = 2, nInnerY = 1;
    pLine->setTextMargins(std::max(0, m_rcFormat.left - 1 - nInnerX), std::max(0, m_rcFormat.top - 1 - nInnerY),
                          std::max(0, (w - 1) - m_rcFormat.right - nInnerX),
                          std::max(0, (h - 1) - m_rcFormat.bottom - nInnerY));
}

void CKWEdit::OnClientPaint(CDC& dc)
{
    Erase();
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, 0x141414);
    dc.FillSolidRect(1, 1, rc.right - 2, rc.bottom - 2, FaceColor());
}

void CKWEdit::LayoutClient()
{
    CEdit::LayoutClient();
    if (QWidget* pField = GetField()) {
        const CRect c = GetClientInWindow();
        pField->setGeometry(1, 1, std::max<LONG>(0, c.Width() - 2), std::max<LONG>(0, c.Height() - 2));
    }
    // A new size puts the edit's own formatting rectangle back, as the
    // system edit does; the next erase centres it again.
    m_rcFormat = CRect();
    Erase();
}

void CKWEdit::OnSetFocus()
{
    m_nFocus = 1;
    ApplyColours();
    Erase();
    CEdit::OnSetFocus();
}

void CKWEdit::OnKillFocus()
{
    m_nFocus = 0;
    ApplyColours();
    Erase();
    CEdit::OnKillFocus();
}

void CKWEdit::OnEnable(BOOL bEnable)
{
    CEdit::OnEnable(bEnable);
    ApplyColours();
}

void CKWEdit::OnLButtonDown(UINT, CPoint point) { DefaultLButtonDown(point); }
