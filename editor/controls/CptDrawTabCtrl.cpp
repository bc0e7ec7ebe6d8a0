/*
 * Paints a tab strip: background and border first, then tab by tab the selection, the picture and
 * the engraved label. The base class supplies the item rectangles, the image list and the
 * selection, and receives the skinned spin button through MakeArrows.
 */
#include "editor/controls/CptDrawTabCtrl.h"

#include "editor/controls/DrawingManager2.h"
#include "platform/qt/Gdi.h"

#include <QImage>
#include <QPainter>

CCptDrawTabCtrl::CCptDrawTabCtrl(QWidget* pParent, DWORD dwStyle) : CTabCtrl(pParent, dwStyle)
{
    m_spin.setParent(this);
    m_spin.hide();
}

// The spin member goes first, then the tab control, which no longer lists it
// as a child by then.
CCptDrawTabCtrl::~CCptDrawTabCtrl() = default;

// The button is a member of this object, so the caller must not delete it.
CSpinButtonCtrl* CCptDrawTabCtrl::MakeArrows() { return &m_spin; }

void CCptDrawTabCtrl::OnPaint()
{
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    const int l = r.left, t = r.top, rr = r.right, b = r.bottom;
    CDrawingManager2 dm(dc);
    dc.FillSolidRect(r, RGB(85, 85, 85));
    dm.DrawLine(l + 1, t + 1, l + 1, b - 1, RGB(20, 20, 20));
    dm.DrawLine(rr - 1, t + 1, rr - 1, b - 1, RGB(20, 20, 20));
    dm.DrawLine(l + 1, t + 1, rr - 1, t + 1, RGB(20, 20, 20));
    dm.DrawLine(l + 1, b - 1, rr - 1, b - 1, RGB(20, 20, 20));
    dc.SelectFont(font());
    const int nSel = GetCurSel();
    for (int i = 0; i < GetItemCount(); ++i) {
        RECT ri;
        if (!GetItemRect(i, &ri))
            continue;
        CRect I(ri);
        // The strip behind the tabs is painted once, with the first tab's height, before any tab
        // is drawn. The selected tab's fill later covers its part of the light line, so that tab
        // looks open towards the page.
        if (i == 0) {
            dm.DrawLine(l + 2, I.bottom - 1, rr - 2, I.bottom - 1, RGB(115, 115, 115));
            dc.FillSolidRect(l + 2, t + 2, rr - l - 3, I.bottom - I.top - 1, RGB(75, 75, 75));
        }
        if (i == nSel) {
            dc.FillSolidRect(I.left, I.top, I.Width() - 1, I.Height(), RGB(85, 85, 85));
            dm.DrawLine(I.left, I.top, I.right - 2, I.top, RGB(115, 115, 115));
            dm.DrawLine(I.right - 1, I.top, I.right - 1, I.bottom - 2, RGB(20, 20, 20));
            // A tab that starts at the strip's left border gets no left edge of its own.
            if (I.left > l + 3)
                dm.DrawLine(I.left, I.top, I.left, I.bottom - 2, RGB(115, 115, 115));
        }
        if (const CKwImageList* pList = GetImageList()) {
            const int nImage = GetItemImage(i);
            if (nImage >= 0 && nImage < static_cast<int>(pList->images.size()) && dc.GetImage() != nullptr) {
                QPainter p(dc.GetImage());
                p.drawImage(I.left + 1, I.top + 1, pList->images[static_cast<size_t>(nImage)]);
            }
            // The label moves right whenever there is an image list, even if this tab's index has
            // no picture, so labels keep the same indent.
            I.left += m_nImageWidth + 1;
        }
        CString str = GetItemText(i);
        if (str.GetLength() > 260)
            str = CString(str.GetString(), 260);
        if (!str.IsEmpty()) {
            CRect rcText = I;
            rcText.DeflateRect(1, 1);
            DrawEngravedText(dc, str, rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS,
                             RGB(20, 20, 20), i == nSel ? RGB(255, 255, 255) : RGB(160, 160, 160));
        }
    }
}
