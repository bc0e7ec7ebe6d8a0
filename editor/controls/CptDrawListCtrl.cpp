#include "editor/controls/CptDrawListCtrl.h"

#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/DrawingManager2.h"
#include "platform/qt/Gdi.h"

#include <QPainter>

#include <string>

namespace {

constexpr COLORREF s_crSelected = RGB(50, 110, 180);
constexpr COLORREF s_crLine = RGB(20, 20, 20);

} // namespace

CCptDrawListCtrl::CCptDrawListCtrl(QWidget* pParent, DWORD dwStyle) : CListCtrl(pParent, dwStyle) {}

CCptDrawListCtrl::~CCptDrawListCtrl()
{
    // The header member goes first; the list must not keep pointing at it.
    SubclassHeader(nullptr);
}

void CCptDrawListCtrl::SetUp()
{
    SetBkColor(RGB(85, 85, 85));
    if (GetHeaderCtrl() != nullptr) {
        SubclassHeader(&m_header);
        m_header.m_pList = this;
    }
}

void CCptDrawListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    SetUp();
    for (int i = 0; i < m_header.GetItemCount(); ++i) {
        HDITEMW hdi{HDI_FORMAT, 0, nullptr, 0, 0};
        m_header.GetItem(i, &hdi);
        hdi.fmt |= HDF_OWNERDRAW;
        m_header.SetItem(i, &hdi);
    }
}

int CCptDrawListCtrl::OnCreate()
{
    if (CListCtrl::OnCreate() == -1)
        return -1;
    SetUp();
    return 0;
}

LRESULT CCptDrawListCtrl::OnCustomDraw(NMLVCUSTOMDRAW* pCD)
{
    if (pCD->dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (pCD->dwDrawStage == CDDS_ITEMPREPAINT) {
        pCD->clrText = RGB(255, 255, 255);
        pCD->clrTextBk = RGB(85, 85, 85);
    }
    return 0;
}

void CCptDrawListCtrl::DrawItem(LPDRAWITEMSTRUCT p)
{
    CDC& dc = *p->hDC;
    const int nItem = static_cast<int>(p->itemID);
    const bool bFullRow = (GetExtendedStyle() & LVS_EX_FULLROWSELECT) != 0;
    const bool bSelected = (p->itemState & ODS_SELECTED) != 0;
    const CRect rcRow(p->rcItem);
    const COLORREF crRow = (bFullRow && bSelected) ? s_crSelected : (nItem % 2 ? RGB(75, 75, 75) : RGB(85, 85, 85));
    dc.FillSolidRect(rcRow, crRow);
    CDrawingManager2 dm(dc);
    dm.DrawLine(rcRow.left, rcRow.bottom - 1, rcRow.right - 1, rcRow.bottom - 1, s_crLine);
    dc.SetTextColor(RGB(255, 255, 255));
    RECT rcClient;
    GetClientRect(&rcClient);
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    const int nColumns = pHeader != nullptr ? pHeader->GetItemCount() : 0;
    int x = rcRow.left;
    for (int i = 0; i < nColumns; ++i) {
        const CRect rcCell(x, rcRow.top, x + GetColumnWidth(i), rcRow.bottom);
        const CString str = GetItemText(nItem, i);
        CRect rcText = rcCell;
        if (i == 0) {
            if (!bFullRow && bSelected) {
                dc.SetBkMode(OPAQUE);
                dc.SetBkColor(s_crSelected);
            } else {
                dc.SetBkMode(TRANSPARENT);
            }
            int nImage = -1;
            const CKwImageList* pImages = GetImageList(LVSIL_SMALL);
            if (GetItemImage(nItem, nImage) && pImages != nullptr && nImage >= 0 &&
                nImage < static_cast<int>(pImages->images.size())) {
                QPainter painter(dc.GetImage());
                painter.drawImage(rcCell.left, rcCell.top, pImages->images[static_cast<size_t>(nImage)]);
            }
        } else {
            dc.SetBkMode(TRANSPARENT);
        }
        std::u16string buffer(256, u'\0');
        HDITEMW hdi{HDI_FORMAT, 0, buffer.data(), 256, 0};
        pHeader->GetItem(i, &hdi);
        UINT nFormat = (hdi.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                       : (hdi.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                                   : DT_LEFT;
        nFormat |= DT_VCENTER | DT_END_ELLIPSIS;
        if (str.FindOneOf(u"\r\n") < 0)
            nFormat |= DT_SINGLELINE;
        rcText.DeflateRect(2, 1);
        if (i == 0) {
            CRect rcMeasured = rcText;
            dc.DrawText(str, &rcMeasured, nFormat | DT_CALCRECT);
            rcMeasured.right = std::min(rcMeasured.right, rcText.right);
            rcMeasured.bottom = std::min(rcMeasured.bottom, rcText.bottom);
            dc.DrawText(str, &rcMeasured, nFormat);
            if (!bFullRow && (p->itemState & ODS_FOCUS))
                dc.DrawFocusRect(rcMeasured);
        } else {
            dc.DrawText(str, &rcText, nFormat);
        }
        if (rcCell.right < rcClient.right - 1)
            dm.DrawLine(rcCell.right - 1, rcCell.top, rcCell.right - 1, rcCell.bottom - 1, s_crLine);
        x = rcCell.right;
    }
}

void CCptDrawListCtrl::OnNcPaint(CDC& dc) { CptDrawPaintNonClient(*this, dc, hasFocus(), true); }

void CCptDrawListCtrl::OnSetFocus()
{
    CListCtrl::OnSetFocus();
    RedrawFrame();
}

void CCptDrawListCtrl::OnKillFocus()
{
    CListCtrl::OnKillFocus();
    RedrawFrame();
}

void CCptDrawListCtrl::OnStyleChanged()
{
    CListCtrl::OnStyleChanged();
    RedrawFrame();
}

void CCptDrawListCtrl::resizeEvent(QResizeEvent* pEvent)
{
    CListCtrl::resizeEvent(pEvent);
    RedrawFrame();
}
