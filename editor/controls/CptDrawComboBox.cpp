/*
 * Paints dark combo boxes by hand and lets one kind of them open a shared font tree in place of
 * its own list. Both classes paint through CptDrawPaintCombo, fed with the last pointer position
 * the mouse handlers stored. In the tree box a drop-down posts WM_KW_OPENPOPUP to itself, which
 * closes the box's own list and shows s_pPopup under it. A choice arrives as WM_KW_FONTCHOSEN with
 * a heap CString, which goes on to s_hNotify or is deleted.
 */
#include "editor/controls/CptDrawComboBox.h"

#include "editor/controls/DrawingManager2.h"
#include "editor/controls/KwFontTree.h"
#include "platform/qt/Gdi.h"

#include <QLineEdit>

CKwCmbPopUp* CCptDrawTreeComboBox::s_pPopup = nullptr;
HWND CCptDrawTreeComboBox::s_hNotify = nullptr;

CCptDrawComboColors CptDrawComboColors(bool bEnabled, bool bHot)
{
    if (!bEnabled)
        return {RGB(75, 75, 75), RGB(75, 75, 75), RGB(75, 75, 75), RGB(160, 160, 160), RGB(95, 95, 95),
                RGB(120, 120, 120)};
    return {RGB(60, 60, 60), RGB(20, 20, 20), RGB(117, 117, 117), RGB(255, 255, 255),
            bHot ? RGB(70, 70, 70) : RGB(60, 60, 60), bHot ? RGB(125, 125, 125) : RGB(105, 105, 105)};
}

void CptDrawPaintCombo(CComboBox& combo, CDC& dc, CPoint ptCursor)
{
    // The two low style bits hold the combo type; a simple combo box is left unpainted.
    const DWORD dwType = combo.GetStyle() & 0x3;
    if (dwType != CBS_DROPDOWN && dwType != CBS_DROPDOWNLIST)
        return;
    RECT rcClient;
    combo.GetClientRect(&rcClient);
    const CRect R(rcClient);
    const int l = R.left, t = R.top, r = R.right, b = R.bottom;
    // The button is as wide as the box is high, less 5: a box 100 wide and 20 high gives c = 85.
    const int c = t + r - b + 5;
    // A drop-down list is hot anywhere over the box, an editable one only over its button, since
    // the rest is its text field.
    const bool bHot = dwType == CBS_DROPDOWNLIST ? R.PtInRect(ptCursor) != FALSE
                                                 : CRect(c, t, r, b).PtInRect(ptCursor) != FALSE;
    const CCptDrawComboColors k = CptDrawComboColors(combo.IsWindowEnabled() != FALSE, bHot);
    dc.FillSolidRect(R, k.crFace);
    CDrawingManager2 dm(dc);
    dm.DrawLine(l + 1, t + 1, l + 1, b - 2, k.crOutline);
    dm.DrawLine(l + 1, t + 1, r - 3, t + 1, k.crOutline);
    dm.DrawLine(r - 2, t + 2, r - 2, b - 3, k.crOutline);
    dm.DrawLine(l + 1, b - 2, r - 3, b - 2, k.crOutline);
    dm.DrawLine(l + 1, b - 1, r - 3, b - 1, k.crLight);
    dm.DrawLine(c, t + 2, c, b - 2, k.crOutline);
    dm.DrawLine(c + 1, t + 2, r - 3, t + 2, k.crLight);
    // These pixels overwrite points of the lines above at the corner and at the button's left
    // edge, so they must come after them.
    dc.SetPixel(r - 2, b - 2, k.crLight);
    dc.SetPixel(c, t + 1, k.crFace);
    dc.SetPixel(c, b - 2, k.crLight);
    dc.SetPixel(c, b - 1, k.crFace);
    dm.FillGradient(CRect(c + 1, t + 3, r - 2, b - 2), k.crBottom, k.crTop, TRUE, 0);
    DrawEngravedArrow(dc, u'6', CRect(c + 2, t + 4, r - 3, b - 3), b - t - 7, RGB(20, 20, 20), k.crArrow);
    if (dwType != CBS_DROPDOWNLIST)
        return;
    // The highlight is opaque and so goes under the text; it ends at c to leave the button as
    // painted.
    if (combo.hasFocus())
        dc.FillSolidRect(CRect(l + 2, t + 2, c, b - 2), RGB(50, 110, 180));
    CString str;
    combo.GetLBText(combo.GetCurSel(), str);
    RECT rcText{l + 4, t, c, b};
    dc.SelectFont(combo.font());
    dc.SetBkMode(TRANSPARENT);
    // The arrow colour serves for the text as well, so a disabled box greys both.
    dc.SetTextColor(k.crArrow);
    dc.DrawText(str, &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

CCptDrawComboBox::CCptDrawComboBox(QWidget* pParent, DWORD dwStyle) : CComboBox(pParent, dwStyle)
{
    OnStyleChanged();
}

CCptDrawComboBox::~CCptDrawComboBox() = default;

COLORREF CCptDrawComboBox::CtlColor(CDC* pDC, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_EDIT && nCtlColor != CTLCOLOR_LISTBOX)
        return KW_DEFAULT_BRUSH;
    pDC->SetBkColor(RGB(60, 60, 60));
    pDC->SetTextColor(RGB(255, 255, 255));
    return RGB(60, 60, 60);
}

void CCptDrawComboBox::OnPaint()
{
    CPaintDC dc(this);
    CMemDC mem(dc, this);
    CptDrawPaintCombo(*this, mem.GetDC(), m_ptCursor);
}

void CCptDrawComboBox::OnMouseMove(UINT nFlags, CPoint point)
{
    // The hot state is worked out from this point only while painting, so a move has to invalidate
    // the box to show it.
    m_ptCursor = point;
    CComboBox::OnMouseMove(nFlags, point);
    Invalidate(FALSE);
}

void CCptDrawComboBox::OnMouseLeave()
{
    // A point outside the client rectangle makes both hot tests fail.
    m_ptCursor = CPoint(-1, -1);
    CComboBox::OnMouseLeave();
    Invalidate(FALSE);
}

CCptDrawTreeComboBox::CCptDrawTreeComboBox(QWidget* pParent, DWORD dwStyle) : CCptDrawComboBox(pParent, dwStyle) {}
CCptDrawTreeComboBox::~CCptDrawTreeComboBox() = default;

void CCptDrawTreeComboBox::OnDropDown()
{
    // Posted rather than sent, so the popup opens after the drop-down notification has returned.
    if (s_pPopup != nullptr)
        PostMessage(GetSafeHwnd(), WM_KW_OPENPOPUP, 0, 0);
}

void CCptDrawTreeComboBox::OnCloseUp() {}

LRESULT CCptDrawTreeComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KW_OPENPOPUP)
        return OnOpenPopup();
    if (message == WM_KW_FONTCHOSEN)
        return OnFontChosen(wParam, lParam);
    return CCptDrawComboBox::WindowProc(message, wParam, lParam);
}

LRESULT CCptDrawTreeComboBox::OnOpenPopup()
{
    // The box's own list is closed even when no popup is set or it is already visible.
    ShowDropDown(FALSE);
    CKwCmbPopUp* pPopup = s_pPopup;
    if (pPopup == nullptr || pPopup->isVisible())
        return 1;
    const QPoint at = mapToGlobal(QPoint(0, height()));
    pPopup->move(at);
    pPopup->resize(width(), pPopup->height());
    pPopup->LayoutTree();
    pPopup->show();
    // The popup is shared, so each opening points it at the box that opened it.
    pPopup->m_hNotify = GetSafeHwnd();
    pPopup->InstallHook();
    CKwFontTree& tree = pPopup->m_tree;
    // The loop walks the siblings and the recursion goes down to the children, ending at a null
    // item. It runs before the font is selected, so it cannot close a branch the selection opens.
    std::function<void(HTREEITEM)> collapse = [&](HTREEITEM h) {
        for (; h != nullptr; h = tree.GetNextSiblingItem(h)) {
            tree.Expand(h, TVE_COLLAPSE);
            collapse(tree.GetChildItem(h));
        }
    };
    collapse(tree.GetRootItem());
    if (!GetWindowText().IsEmpty())
        tree.SelectFontName(GetWindowText());
    return 1;
}

LRESULT CCptDrawTreeComboBox::OnFontChosen(WPARAM wParam, LPARAM lParam)
{
    if (wParam != 0)
        return 1;
    auto* pName = reinterpret_cast<CString*>(lParam);
    // A null name sets no text and only hides the popup.
    if (pName != nullptr) {
        // The text is taken before the name is passed on, because the receiver may free it.
        SetWindowText(*pName);
        if (s_pPopup != nullptr)
            s_pPopup->hide();
        // The name belongs to whoever receives it; with nobody to pass it
        // to, it ends here.
        if (s_hNotify != nullptr && IsWindow(s_hNotify))
            SendMessage(s_hNotify, WM_KW_FONTCHOSEN, 0, lParam);
        else
            delete pName;
    } else if (s_pPopup != nullptr) {
        s_pPopup->hide();
    }
    Invalidate(TRUE);
    UpdateWindow();
    return 1;
}
