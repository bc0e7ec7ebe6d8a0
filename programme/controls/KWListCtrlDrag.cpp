// The grid list's drag images: the stack of row faces with its count
// badge for a row drag, the column's picture for a header drag, and the
// window that carries either one after the pointer.

#include "programme/controls/KWListCtrl.h"

#include "platform/qt/Gdi.h"
#include "platform/qt/ImageList.h"
#include "programme/controls/QvsPaint.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace {

// Builds the picture that follows the pointer while rows or a column are dragged. The two OnBegin
// handlers check that a press was recorded, have the matching Begin method compose an image list
// in memory, then raise the dragging and capture flags. Both kinds go through the same CImageList
// drag, so at most one picture is up: each Begin method ends the previous one before storing its
// own. Afterwards the picture is moved or hidden with the pointer until EndDragImage drops it.
constexpr WPARAM kDragStartCode = static_cast<WPARAM>(-310);
constexpr int kFaceWidth = 83, kFaceHeight = 56;
constexpr COLORREF kFaceColor = 0xB56F35;
constexpr int kBadgeSide = 20;
// Each face of the stack sits this far left of and below the one behind it.
constexpr int kStackStep = 10;
constexpr COLORREF kColumnFace = 0xFFC896;
// DT_VCENTER works only together with DT_SINGLELINE; DT_NOPREFIX keeps an ampersand in a title
// visible.
constexpr UINT kCentredLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

void DrawLabel(CDC& dc, const RECT& rc, const CString& str, const QFont& font, COLORREF cr)
{
    dc.SelectFont(font);
    dc.SetTextColor(cr);
    dc.SetBkMode(TRANSPARENT);
    RECT r = rc;
    dc.DrawText(str, &r, kCentredLine);
}

} // namespace

void CKWListCtrl::OnBeginRowDrag()
{
    if (m_nPressedRow < 0) return;
    BeginRowDrag();
    m_bRowDragging = true;
    m_bDeferredSelect = false;
    m_bCapture = true;
    // Sent last, so the owner's handler already finds the drag under way.
    if (m_bNotifyDragStart) SendNotice(m_nMsgDragStart, kDragStartCode, 0);
}

void CKWListCtrl::BeginRowDrag()
{
    if (m_nPressedRow < 0) return;
    CDC face(kFaceWidth, kFaceHeight);
    // Black is the mask colour given to Add below, so the one-pixel border left around the plain
    // face is see-through.
    face.FillSolidRect(0, 0, kFaceWidth, kFaceHeight, 0);
    if (m_pDragFace) {
        QPainter painter(face.GetImage());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, *m_pDragFace);
    } else {
        face.FillSolidRect(CRect(1, 1, kFaceWidth - 1, kFaceHeight - 1), kFaceColor);
    }
    auto pList = std::make_unique<CImageList>();
    pList->Create(kFaceWidth, kFaceHeight, ILC_COLOR24 | ILC_MASK, 1, 1);
    pList->Add(*face.GetImage(), 0);

    const size_t nSelected = m_arrSelect.size();
    // Each merge lays the stack over itself one step away, so two merges give three faces: the
    // middle ones coincide, and 83x56 grows to 93x66, then 103x76. More rows add no faces; only
    // the badge tells 3 from 12.
    const int nMerges = nSelected >= 3 ? 2 : nSelected == 2 ? 1 : 0;
    for (int i = 0; i < nMerges; ++i) {
        auto pMerged = std::make_unique<CImageList>();
        pMerged->Create(*pList, 0, *pList, 0, -kStackStep, kStackStep);
        pList = std::move(pMerged);
    }

    CDC badge(kBadgeSide, kBadgeSide);
    badge.FillSolidRect(0, 0, kBadgeSide, kBadgeSide, 0);
    QvsGradientV(badge, CRect(1, 1, kBadgeSide - 1, kBadgeSide - 1), 0x424242, 0x383838);
    CString strCount;
    strCount.Format(u"%d", static_cast<int>(nSelected));
    DrawLabel(badge, CRect(0, 0, kBadgeSide, kBadgeSide), strCount, QvsPointFont(m_nItemFontSize, m_strItemFontFace),
              0xFFFFFF);
    CImageList badgeList;
    badgeList.Create(kBadgeSide, kBadgeSide, ILC_COLOR24 | ILC_MASK, 1, 1);
    badgeList.Add(*badge.GetImage(), 0);
    auto pImage = std::make_unique<CImageList>();
    // Flush with the top right corner of the grown stack: with two merges x is 83 - 20 + 20 = 83,
    // and 83 + 20 is the full width of 103.
    pImage->Create(*pList, 0, badgeList, 0, kFaceWidth - kBadgeSide + kStackStep * nMerges, 0);

    // Must come before the assignment, because it resets both image members and would destroy the
    // new picture.
    EndDragImage();
    m_pRowDragImage = std::move(pImage);
    // The stack grows up and to the right, so the front face stays where
    // a single one would be.
    m_pRowDragImage->BeginDrag(0, CPoint(5 * nMerges, 5 * nMerges));
    const QPoint g = mapToGlobal(QPoint(m_ptPointer.x, m_ptPointer.y));
    CImageList::DragEnter(nullptr, CPoint(g.x(), g.y()));
    CImageList::DragShowNolock(TRUE);
}

void CKWListCtrl::OnBeginColumnDrag()
{
    // Cleared before the check, so a refused start leaves no old drop position behind.
    m_nColumnDropPos = -1;
    if (m_nColumnDragSource < 0) return;
    BeginColumnDrag();
    m_bColumnDragging = true;
    m_bCapture = true;
}

void CKWListCtrl::BeginColumnDrag()
{
    if (m_nColumnDragSource < 0 || static_cast<size_t>(m_nColumnDragSource) >= m_arrColumnOrder.size()) return;
    // The drag source is a display position, not a column index: with the order 2, 0, 1, position
    // 0 drags column 2.
    const UINT nColumn = m_arrColumnOrder[static_cast<size_t>(m_nColumnDragSource)];
    if (nColumn >= m_arrColumn.size()) return;
    const KWLISTCOLUMN& column = *m_arrColumn[nColumn];
    // A column of width zero still needs a bitmap of at least one pixel.
    const int cw = std::max(1, column.nWidth);
    const int h = std::max(1, height() - (m_bHScrollEnable ? m_nBarWidth : 0));
    CDC dc(cw, h);
    dc.FillSolidRect(0, 0, cw, h, kColumnFace);
    const QFont font = QvsPointFont(m_nHeaderFontSize, m_strHeaderFontFace);
    // The white copy lies one pixel right of and below the black one and goes first, so the black
    // title stays on top.
    DrawLabel(dc, CRect(2, 2, cw + 1, m_nHeaderHeight + 1), column.strTitle, font, 0xFFFFFF);
    DrawLabel(dc, CRect(1, 1, cw, m_nHeaderHeight), column.strTitle, font, 0);
    auto pImage = std::make_unique<CImageList>();
    pImage->Create(cw, h, ILC_COLOR24 | ILC_MASK, 1, 1);
    pImage->Add(*dc.GetImage(), 0);

    EndDragImage();
    m_pColumnDragImage = std::move(pImage);
    m_pColumnDragImage->BeginDrag(0, CPoint(cw / 2, m_nHeaderHeight / 2));
    const QPoint g = mapToGlobal(QPoint(m_ptPointer.x, m_ptPointer.y));
    CImageList::DragEnter(nullptr, CPoint(g.x(), g.y()));
    CImageList::DragShowNolock(TRUE);
}

void CKWListCtrl::MoveDragImage(CPoint point, bool bShown)
{
    if (!m_pRowDragImage && !m_pColumnDragImage) return;
    const QPoint g = mapToGlobal(QPoint(point.x, point.y));
    // The position is updated even while hidden, so the picture reappears at the pointer.
    CImageList::DragMove(CPoint(g.x(), g.y()));
    CImageList::DragShowNolock(bShown ? TRUE : FALSE);
}

bool CKWListCtrl::RowDragImageShown(CPoint point) const
{
    // 0 shows the picture over the list only, 1 anywhere in its top-level window, other values
    // everywhere.
    if (m_nDragImageClip == 0) return rect().contains(point.x, point.y);
    if (m_nDragImageClip == 1) {
        const QWidget* pFrame = window();
        return pFrame->rect().contains(pFrame->mapFromGlobal(mapToGlobal(QPoint(point.x, point.y))));
    }
    return true;
}

// Harmless without a picture. The dragging and capture flags are left to the caller.
void CKWListCtrl::EndDragImage()
{
    if (!m_pRowDragImage && !m_pColumnDragImage) return;
    CImageList::DragLeave(dynamic_cast<CWnd*>(window()));
    CImageList::EndDrag();
    m_pRowDragImage.reset();
    m_pColumnDragImage.reset();
}
