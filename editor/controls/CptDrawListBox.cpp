#include "editor/controls/CptDrawListBox.h"

#include "editor/controls/CptDrawEdit.h"
#include "platform/qt/Gdi.h"

CCptDrawListBox::CCptDrawListBox(QWidget* pParent, DWORD dwStyle) : CListBox(pParent, dwStyle) {}
CCptDrawListBox::~CCptDrawListBox() = default;

void CCptDrawListBox::DrawItem(LPDRAWITEMSTRUCT p)
{
    CDC& dc = *p->hDC;
    dc.FillSolidRect(p->rcItem, (p->itemState & ODS_SELECTED) ? RGB(50, 110, 180) : RGB(60, 60, 60));
    RECT rc = p->rcItem;
    rc.left += 2;
    const auto* pszText = reinterpret_cast<const char16_t*>(p->itemData);
    if (pszText == nullptr || *pszText == u'\0')
        return;
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(CString(pszText), &rc, DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void CCptDrawListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

COLORREF CCptDrawListBox::CtlColor(CDC* pDC, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_LISTBOX)
        return KW_DEFAULT_BRUSH;
    pDC->SetBkColor(RGB(60, 60, 60));
    pDC->SetTextColor(RGB(255, 255, 255));
    return RGB(60, 60, 60);
}

void CCptDrawListBox::OnNcPaint(CDC& dc) { CptDrawPaintNonClient(*this, dc, hasFocus(), false); }

void CCptDrawListBox::OnSetFocus()
{
    CListBox::OnSetFocus();
    RedrawFrame();
}

void CCptDrawListBox::OnKillFocus()
{
    CListBox::OnKillFocus();
    RedrawFrame();
}

void CCptDrawListBox::PreSubclassWindow()
{
    ModifyStyle(0, LBS_OWNERDRAWFIXED);
    CListBox::PreSubclassWindow();
}

BOOL CCptDrawListBox::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= LBS_OWNERDRAWFIXED;
    return CListBox::PreCreateWindow(cs);
}
