#include "editor/controls/CptDrawHeaderCtrl.h"

#include "editor/controls/DrawingManager2.h"
#include "platform/qt/Gdi.h"

#include <string>

namespace {

constexpr COLORREF s_crHeaderLine = RGB(20, 20, 20);

// The gradient of the header: (55,55,55) at the bottom to (65,65,65) at the top.
void FillHeaderGradient(CDC& dc, const CRect& rc)
{
    CDrawingManager2(dc).FillGradient(rc, RGB(55, 55, 55), RGB(65, 65, 65), TRUE, 0);
}

void DrawItemText(CDC& dc, const CString& str, CRect rc)
{
    rc.DeflateRect(1, 1);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.DrawText(str, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

CString ItemText(const CHeaderCtrl& header, int nItem, int& cxy)
{
    std::u16string buffer(256, u'\0');
    HDITEMW hdi{HDI_WIDTH | HDI_TEXT | HDI_FORMAT, 0, buffer.data(), 256, 0};
    if (!header.GetItem(nItem, &hdi))
        return CString();
    cxy = hdi.cxy;
    return CString(buffer.c_str());
}

} // namespace

CCptDrawHeaderCtrl::~CCptDrawHeaderCtrl() = default;

void CCptDrawHeaderCtrl::OnPaint()
{
    CPaintDC dc(this);
    dc.SelectFont(font());
    RECT rcClient;
    GetClientRect(&rcClient);
    const CRect R(rcClient);
    FillHeaderGradient(dc, R);
    CDrawingManager2 dm(dc);
    dm.DrawLine(R.left, R.bottom - 1, R.right, R.bottom - 1, s_crHeaderLine);
    int x = R.left;
    for (int i = 0; i < GetItemCount(); ++i) {
        int cxy = 0;
        const CString str = ItemText(*this, i, cxy);
        const CRect rcItem(x, R.top, x + cxy, R.bottom);
        x += cxy;
        if (x < R.right)
            dm.DrawLine(x - 1, R.top, x - 1, R.bottom, s_crHeaderLine);
        DrawItemText(dc, str, rcItem);
    }
}

void CCptDrawHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT p)
{
    CDC& dc = *p->hDC;
    const CRect R(p->rcItem);
    FillHeaderGradient(dc, R);
    CDrawingManager2 dm(dc);
    dm.DrawLine(R.right - 1, R.top, R.right - 1, R.bottom, s_crHeaderLine);
    dm.DrawLine(R.left, R.bottom - 1, R.right, R.bottom - 1, s_crHeaderLine);
    int cxy = 0;
    DrawItemText(dc, ItemText(*this, static_cast<int>(p->itemID), cxy), R);
}

LRESULT CCptDrawHeaderCtrl::OnReleasedCapture()
{
    if (m_pList != nullptr)
        m_pList->Invalidate(FALSE);
    return 0;
}
