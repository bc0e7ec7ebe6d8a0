// The grid list's painting and its own scroll bars: everything is drawn
// into one bitmap of the client size under the list lock and copied to the
// window at once, so the picture workers never change a row half painted.

#include "programme/controls/KWListCtrl.h"

#include "editor/controls/DCDibPainter.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/Gdi.h"
#include "programme/controls/QvsPaint.h"
#include "raster/Dib.h"
#include "raster/DrawText.h"
#include "raster/KWFrameBuffer.h"

#include <QFont>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// DT_NOPREFIX keeps an ampersand in the data as it stands. The alignment bits are left out on
// purpose: DrawCellText ORs in 0 for left, 1 for centre or 2 for right.
constexpr UINT kCellFormat = DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS;   // 0x40824
// DT_VCENTER works only for single lines, so wrapped text starts at the top of its box.
constexpr UINT kWrapFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
constexpr int kRepeatPeriod = 30;
constexpr UINT kRepeatDelayTicks = 11;
constexpr UINT WM_COMMAND_ID = 0x0111;

// A triangle 7 wide and 4 high (or 4 wide and 7 high) pointing one way.
void Arrow(CDC& dc, int cx, int cy, int nDir, COLORREF cr)
{
    // For direction 0 at (10, 10) the base runs from (7, 12) to (13, 12) and the tip is (10, 9),
    // which makes 7 columns and 4 rows.
    POINT pts[3];
    switch (nDir) {
    case 0: pts[0] = {cx - 3, cy + 2}; pts[1] = {cx + 3, cy + 2}; pts[2] = {cx, cy - 1}; break;   // up
    case 1: pts[0] = {cx - 3, cy - 2}; pts[1] = {cx + 3, cy - 2}; pts[2] = {cx, cy + 1}; break;   // down
    case 2: pts[0] = {cx + 2, cy - 3}; pts[1] = {cx + 2, cy + 3}; pts[2] = {cx - 1, cy}; break;   // left
    default: pts[0] = {cx - 2, cy - 3}; pts[1] = {cx - 2, cy + 3}; pts[2] = {cx + 1, cy}; break;  // right
    }
    QvsTriangle(dc, pts, cr, cr);
}

// Left to right gradient, for the vertical bar's track.
void GradientH(CDC& dc, const RECT& rc, COLORREF crLeft, COLORREF crRight)
{
    // Dividing by w - 1 makes the last column reach crRight exactly. The lower limit of 1 avoids a
    // division by zero when the track is one pixel wide, which then gets crLeft.
    const int w = rc.right - rc.left;
    for (int i = 0; i < w; ++i) {
        const int r = GetRValue(crLeft) + (GetRValue(crRight) - GetRValue(crLeft)) * i / std::max(1, w - 1);
        const int g = GetGValue(crLeft) + (GetGValue(crRight) - GetGValue(crLeft)) * i / std::max(1, w - 1);
        const int b = GetBValue(crLeft) + (GetBValue(crRight) - GetBValue(crLeft)) * i / std::max(1, w - 1);
        dc.FillSolidRect(CRect(rc.left + i, rc.top, rc.left + i + 1, rc.bottom), RGB(r, g, b));
    }
}

// A picture cut to w x h at (x, y): through its mask (AND, then OR) when
// it has one, copied otherwise.
void DrawPicture(CDC& dc, int x, int y, int w, int h, const QImage& image, const QImage* pMask)
{
    // The picture is cropped from its top left corner and never scaled. Pixels are read as DWORDs,
    // so both the image and its mask must be in a 32-bit format.
    w = std::min(w, image.width());
    h = std::min(h, image.height());
    for (int j = 0; j < h; ++j) {
        const auto* src = reinterpret_cast<const DWORD*>(image.constScanLine(j));
        const auto* mask = pMask && j < pMask->height() ? reinterpret_cast<const DWORD*>(pMask->constScanLine(j))
                                                        : nullptr;
        for (int i = 0; i < w; ++i) {
            DWORD* d = dc.GetPixelAddress(x + i, y + j);
            // A pixel without an address is skipped, so callers need not clip a picture
            // themselves.
            if (d == nullptr) continue;
            // A white mask pixel with a black source pixel leaves the background, and a black mask
            // pixel replaces it with the source. Beyond the mask's edges the source is copied as
            // it is. The top byte is forced to opaque in both cases.
            if (mask && i < pMask->width()) *d = ((*d & mask[i]) | src[i]) | 0xFF000000u;
            else *d = src[i] | 0xFF000000u;
        }
    }
}

} // namespace

// The scroll position has two parts: whole thumb pixels, each worth m_dHScale content pixels, and
// a remainder in content pixels. With thumb 10, scale 2.5 and remainder 1 the offset is 26.
int64_t CKWListCtrl::HorizontalOffset() const
{
    return std::llround(static_cast<double>(m_nHThumbPos) * m_dHScale) + m_nHRemainder;
}

// False when the bar is hidden or there is nothing to scroll, so a short list does not count as
// scrolled to its end.
bool CKWListCtrl::VThumbAtEnd() const
{
    return m_bVScrollShown && m_nVThumbMax > 0 && static_cast<int>(m_nVThumbPos) >= m_nVThumbMax;
}

// The length between the two arrow buttons: the frame and two bar widths are taken off, and a
// third where the vertical bar stands. With width 400, bar 15 and a vertical bar this gives 400 -
// 3 - 45 = 352.
int CKWListCtrl::HTrack() const
{
    return width() - 3 - (m_bVScrollShown ? 3 : 2) * m_nBarWidth;
}

int CKWListCtrl::VTrack() const
{
    return height() - 3 - (m_bHScrollShown ? 3 : 2) * m_nBarWidth - m_nHeaderHeight;
}

// The caption wins over the group name. When m_bCaptionFallbackOff is set an empty caption stays
// empty, and a row out of range gives an empty text too.
CString CKWListCtrl::GroupLineText(int64_t nRow) const
{
    if (nRow < 0 || nRow >= static_cast<int64_t>(m_arrItem.size())) return CString();
    const KWLISTITEM& item = *m_arrItem[nRow];
    if (!item.strCaption.IsEmpty() || m_bCaptionFallbackOff) return item.strCaption;
    return item.strGroup;
}

CString CKWListCtrl::CellDisplayText(int64_t nRow, int nColumn, int64_t nNumber) const
{
    // The number column shows the running number of the drawn line, not stored text. It is passed
    // as an int, so m_strNumberFormat must hold one int conversion.
    if (nColumn == m_nNumberColumn) {
        CString str;
        str.Format(m_strNumberFormat.GetString(), static_cast<int>(nNumber));
        return str;
    }
    const CString strText = GetItemText(nRow, nColumn);
    if (nColumn >= 0 && static_cast<size_t>(nColumn) < m_arrColumn.size() && m_arrColumn[nColumn]->bPassword) {
        // One dot is shown for each unit of the text's length. Only the drawn text is masked;
        // GetItemText still hands out the real one.
        CString strDots;
        for (int i = 0; i < strText.GetLength(); ++i) strDots += u"●";
        return strDots;
    }
    return strText;
}

// Draws one line of text and returns its measured width, which DrawCell uses to place a picture
// behind the text. The font, colours and mode are put back at the end because the whole list
// shares this dc.
int CKWListCtrl::DrawCellText(CDC& dc, const RECT& rc, const CString& strText, COLORREF crBack, COLORREF crText,
                              int nAlign, int nSize, const CString& strFace) const
{
    const QFont fontOld = dc.GetFont();
    dc.SelectFont(QvsPointFont(nSize, strFace));
    const COLORREF crOldText = dc.SetTextColor(crText);
    const COLORREF crOldBack = dc.SetBkColor(crBack);
    // No background (0) is drawn transparently too: the line is already filled.
    const int nOldMode = dc.SetBkMode(crBack == crText || crBack == 0 ? TRANSPARENT : OPAQUE);
    // DT_CALCRECT writes into the rectangle it is given, so the measuring runs on a copy. It also
    // runs for a box without width, where nothing is drawn but the caller still needs a result.
    RECT rcMeasure = rc;
    dc.DrawText(strText, &rcMeasure, kCellFormat | DT_CALCRECT);
    if (rc.right - rc.left > 0) {
        RECT r = rc;
        dc.DrawText(strText, &r, kCellFormat | static_cast<UINT>(nAlign));
    }
    dc.SetBkMode(nOldMode);
    dc.SetBkColor(crOldBack);
    dc.SetTextColor(crOldText);
    dc.SelectFont(fontOld);
    return rcMeasure.right - rcMeasure.left;
}

// Used for the group label in the left margin. The text is white and drawn transparently over the
// margin that DrawList has already filled; the dc is restored as in DrawCellText.
int CKWListCtrl::DrawWrappedText(CDC& dc, const RECT& rc, const CString& strText, COLORREF crBack, int nSize,
                                 const CString& strFace) const
{
    const QFont fontOld = dc.GetFont();
    dc.SelectFont(QvsPointFont(nSize, strFace));
    const COLORREF crOldText = dc.SetTextColor(0xFFFFFF);
    const COLORREF crOldBack = dc.SetBkColor(crBack);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    RECT rcMeasure = rc;
    dc.DrawText(strText, &rcMeasure, kWrapFormat | DT_CALCRECT);
    if (rc.right - rc.left > 0) {
        RECT r = rc;
        dc.DrawText(strText, &r, kWrapFormat);
    }
    dc.SetBkMode(nOldMode);
    dc.SetBkColor(crOldBack);
    dc.SetTextColor(crOldText);
    dc.SelectFont(fontOld);
    return rcMeasure.right - rcMeasure.left;
}

// Renders a title into a buffer of its own and copies it centred into rc. A size of -1 means fit
// to the box: the first try is the box height, and each further try is 2 smaller until the text
// fits or the size is down to 2. Any other size is tried once and clipped if too large.
void CKWListCtrl::DrawHeaderTitle(CDC& dc, const RECT& rc, const CString& strText, int nSize) const
{
    const int rw = rc.right - rc.left, rh = rc.bottom - rc.top;
    if (rw <= 0 || rh <= 0 || strText.IsEmpty()) return;
    CKWFrameBuffer text;
    CBox area, body, edge, shad;
    int nTry = nSize == -1 ? rh : nSize;
    for (;;) {
        CDrawText draw;
        draw.SetDefault();
        draw.SetFontName(m_strItemFontFace.GetString());
        draw.SetSize(std::max(2, nTry), 100);
        draw.SetString(strText.GetString());
        draw.SetBodyCol(0xFFFFFFFF);
        draw.SetEria(rw, rh);
        text.DeleteFrameBuffer();
        draw.DrawFrameEria(nullptr, &text, area, body, edge, shad);
        // IsBuffer() is read here as FALSE when a buffer exists; the test after the loop relies on
        // the same sense.
        const bool bFits = text.IsBuffer() == FALSE && static_cast<int>(text.GetWidth()) <= rw &&
                           static_cast<int>(text.GetHeight()) <= rh;
        if (nSize != -1 || bFits || nTry <= 2) break;
        nTry -= 2;
    }
    if (text.IsBuffer() || text.GetWidth() == 0 || text.GetHeight() == 0) return;
    const int tw = static_cast<int>(text.GetWidth()), th = static_cast<int>(text.GetHeight());
    // The text is laid on an opaque grey plate of its own size, and the plate is what reaches the
    // dc.
    CKWFrameBuffer face(tw, th, 1);
    face.ClearCol(0xFF3E3E3E);
    face.FbCopy(&text, 0, 0, tw, th, 0, 0, 1);
    const int dw = std::min(tw, rw);
    // A title wider than its box is aligned left instead of centred, so that its beginning stays
    // readable.
    const int x = tw <= rw ? rc.left + (rw - tw) / 2 : rc.left;
    const int y = rc.top + (rh - th) / 2;
    CDCDibPainter painter(dc);
    CDib dib(face.GetBufferByte(), CSize(tw, th), 32, 1);
    // Both rectangles are cut by the same rows, which keeps the text unscaled. With top 3, box
    // height 10 and text height 14, y is 1: the target is rows 3 to 13 and the source rows 2 to
    // 12.
    dib.DrawVfw(&painter, CRect(x, std::max(y, static_cast<int>(rc.top)), x + dw, std::min(y + th, static_cast<int>(rc.bottom))),
                CRect(0, std::max(0, static_cast<int>(rc.top) - y), dw, std::min(th, static_cast<int>(rc.bottom) - y)));
}

// Each fill lies inside the one before, so only one-pixel lines of the outer colours stay visible.
// The rows themselves come from OnPaint.
void CKWListCtrl::OnEraseBkgnd(CDC& dc)
{
    if (m_bNoEraseBkgnd) return;
    const int w = width(), h = height();
    dc.FillSolidRect(0, 0, w, h, m_crBack);
    dc.FillSolidRect(CRect(1, 1, w - 1, 2), m_crHighlight);
    dc.FillSolidRect(CRect(1, 2, w - 1, h - 1), m_crFrame);
    dc.FillSolidRect(CRect(2, 2, w - 2, h - 2), m_crBack);
}

void CKWListCtrl::OnPaint()
{
    CPaintDC dcWnd(this);
    const int w = width(), h = height();
    // Without an area there is no bitmap to make and nothing to draw.
    if (w <= 0 || h <= 0) return;
    CDC dc(w, h);
    dc.FillSolidRect(0, 0, w, h, m_crBack);
    dc.FillSolidRect(CRect(1, 1, w - 1, 2), m_crHighlight);
    dc.FillSolidRect(CRect(1, 2, w - 1, h - 1), m_crFrame);
    dc.FillSolidRect(CRect(2, 2, w - 2, h - 1), m_crBack);
    {
        // The lock covers the drawing only and is released before the copy to the window.
        // Everything DrawList calls, including StartImageWorker and PlaceEditor, runs with it
        // held.
        std::lock_guard lock(m_csList);
        DrawList(dc);
    }
    dcWnd.BitBlt(0, 0, w, h, &dc, 0, 0);
}

void CKWListCtrl::OnSize()
{
    UpdateScrollBars();
    UpdateScrollMetrics();
    Repaint();
}

void CKWListCtrl::resizeEvent(QResizeEvent* pEvent)
{
    CDialogEx::resizeEvent(pEvent);
    OnSize();
}

// Draws from back to front: margin, lines, header, bars, frame. It also changes state while
// painting: it places or hides the editor, starts picture workers, refreshes the bars and posts
// waiting drag starts.
void CKWListCtrl::DrawList(CDC& dc)
{
    const int w = width(), h = height();
    // At least 1, so that y grows with each line drawn.
    const int rh = std::max(1, m_nRowHeight);
    const int nListBottom = h - (m_bHScrollShown ? m_nBarWidth + 3 : 3);
    // 1. The drop target and the margin.
    m_bDropOnGroupLine = false;
    if (m_nLeftMargin > 0) {
        dc.FillSolidRect(CRect(3, 1, 3 + m_nLeftMargin, nListBottom), m_crRowBack);
        QvsLine(dc, 3 + m_nLeftMargin - 1, 1, 3 + m_nLeftMargin - 1, nListBottom, m_crBack);
    }

    // 2. The vertical layout.
    int64_t nVisibleAbove = 0;
    const CString* pPrevGroup = nullptr;
    int64_t y = LayoutTop(m_nTopRow, nVisibleAbove, pPrevGroup);

    // 3. An open editor keeps the focus the list holds (its own clicks and
    // scrolling take it); one whose cell is not drawn below is hidden after
    // the lines. A control elsewhere in the window that the operator moved
    // to keeps its focus: every repaint of the editor repaints the list
    // under it, so taking it back here would hold the operator in the cell.
    m_bEditPlaced = false;
    if (m_bEditing && m_nEditRow >= m_nTopRow && m_pEdit->isVisible() && !m_pEdit->GetField()->hasFocus()) {
        const QWidget* pFocus = window()->focusWidget();
        if (pFocus == nullptr || pFocus == this || isAncestorOf(pFocus)) m_pEdit->setFocus();
    }

    // 4. The lines.
    if (m_nTopRow >= 0) {
        // Two counters run side by side: i chooses the shade and also counts group lines, while
        // nNumber counts rows only. With 4 visible rows above, the next row has number 5 and the
        // plain shade; if a group line comes first, the row is still number 5 but takes the
        // alternate shade.
        int64_t i = nVisibleAbove;
        int64_t nNumber = nVisibleAbove;
        int nLine = 0;
        const bool bDropShown = (m_bDropCursor && m_nDropCursor != 0) || (m_bDropLine && m_bRowDragging);
        for (size_t r = static_cast<size_t>(m_nTopRow); r < m_arrItem.size() && y < nListBottom; ++r) {
            if (!m_arrItem[r]->bVisible) continue;
            int64_t nRow = static_cast<int64_t>(r);
            // The first m_nFrozenRows lines show the rows from 0 on, wherever the list is
            // scrolled. With 2 frozen rows and top row 10, the lines show rows 0, 1, 12 and so on,
            // because rows 10 and 11 are used up beneath the frozen ones.
            if (m_nFrozenRows > 0 && nLine < m_nFrozenRows && static_cast<size_t>(nLine) < m_arrItem.size())
                nRow = nLine;
            KWLISTITEM& item = *m_arrItem[nRow];
            ++nNumber;
            COLORREF crBack = item.bOwnBack ? item.crBack : ((i % 2) ? m_crRowBackAlt : m_crRowBack);
            // A group line appears wherever the group name differs from that of the line before.
            // Rows of one group must therefore stand together, or its line is repeated.
            if (m_bGroup && (pPrevGroup == nullptr || *pPrevGroup != item.strGroup)) {
                const int yt = static_cast<int>(y);
                const int nRight = w - 3 - (m_bHScrollShown ? 1 + m_nBarWidth : 0);
                dc.FillSolidRect(CRect(3 + m_nLeftMargin, yt, nRight, yt + rh), m_crBack);
                dc.FillSolidRect(CRect(3 + m_nLeftMargin + 1, yt, nRight, yt + rh - 2), m_crRowBack);
                QvsLine(dc, 3 + m_nLeftMargin, yt, nRight, yt, m_crHighlight);
                if (bDropShown && m_ptPointer.y >= yt && m_ptPointer.y < yt + rh) {
                    // Place 0 marks the upper edge and 1 the lower one. Other values draw no line,
                    // but the group line is still noted as the target.
                    const int yl = m_nDropLinePlace == 0 ? yt + 1 : yt + rh - 3;
                    if (m_nDropLinePlace == 0 || m_nDropLinePlace == 1)
                        dc.FillSolidRect(CRect(3 + m_nLeftMargin, yl, nRight, yl + 2), m_crDropLine);
                    m_bDropOnGroupLine = true;
                }
                DrawCellText(dc, CRect(3 + m_nLeftMargin + 10, yt, nRight - 10, yt + rh), GroupLineText(nRow),
                             m_crRowBack, 0xFFFFFF, static_cast<int>(m_nGroupTextFormat), m_nGroupFontSize,
                             m_strItemFontFace);
                y += rh;
                ++i;
                // The group line took one step of the shading, so the row's shade is worked out
                // again.
                crBack = item.bOwnBack ? item.crBack : ((i % 2) ? m_crRowBackAlt : m_crRowBack);
            }
            // This points into the item itself, so it holds only while the items stay in place;
            // the list lock is held for the whole loop.
            pPrevGroup = &item.strGroup;
            const int yt = static_cast<int>(y);
            COLORREF crText = item.crText;
            // Whole rows are selected only while the cell cursor is off; with it on, DrawCell
            // marks the selected cells itself.
            const bool bSelected =
                !m_bCellCursor && std::find(m_arrSelect.begin(), m_arrSelect.end(), static_cast<UINT>(nRow)) !=
                                      m_arrSelect.end();
            if (bSelected) {
                crBack = m_crSelect;
                crText = 0xFFFFFF;
            }
            // Tested after the selection, so hover colours win on a row that is both. bSelected
            // stays set, and DrawCell still treats the cells as selected.
            if (m_bHoverTrack && nRow == m_nHoverRow) {
                crBack = m_crHoverBack;
                crText = m_crHoverText;
            }
            // The fill runs to the window's edge, under the bar and the frame, which are drawn
            // later and cover it.
            dc.FillSolidRect(CRect(3 + m_nLeftMargin, yt, w, yt + rh), crBack);
            // The lowest pixel row of each line is the grid line. The cell fills stop one pixel
            // short of the line's bottom to keep it.
            QvsLine(dc, 3 + m_nLeftMargin, yt + rh - 1, w, yt + rh - 1, m_crBack);
            if (m_bMarginGroupLabel && m_nLeftMargin > 0) {
                // The label is drawn once for each group, at its last row, when the extent above
                // is known. The walk goes back over visible rows of the group, no further than the
                // top row. With row height 20, the last row at y 100 and two rows above it, the
                // label spans 61 to 119; its top is also kept below the header.
                const bool bLastOfGroup = r + 1 >= m_arrItem.size() || m_arrItem[r + 1]->strGroup != item.strGroup;
                if (bLastOfGroup) {
                    int64_t yFirst = yt;
                    for (int64_t k = nRow - 1; k >= m_nTopRow && m_arrItem[k]->strGroup == item.strGroup; --k)
                        if (m_arrItem[k]->bVisible) yFirst -= rh;
                    DrawWrappedText(dc, CRect(3, static_cast<int>(std::max<int64_t>(yFirst, m_nHeaderHeight)) + 1,
                                              3 + m_nLeftMargin - 1, yt + rh - 1),
                                    item.strGroup, m_crRowBack, m_nItemFontSize, m_strItemFontFace);
                }
            }
            if (bDropShown && m_ptPointer.y >= yt && m_ptPointer.y < yt + rh &&
                (m_nDropLinePlace == 0 || m_nDropLinePlace == 1)) {
                const int yl = m_nDropLinePlace == 0 ? yt + 1 : yt + rh - 3;
                dc.FillSolidRect(CRect(3 + m_nLeftMargin, yl, w - 3, yl + 2), m_crDropLine);
            }
            DrawCells(dc, nRow, yt, nNumber, crBack, crText, bSelected);
            if (item.bFrame) {
                const int x0 = 3 + m_nLeftMargin, x1 = w - 3 - (m_bVScrollShown ? 1 + m_nBarWidth : 0);
                // Two rectangles, one inside the other, make a frame two pixels thick. Its right
                // side stops before the vertical bar.
                for (int k = 0; k < 2; ++k) {
                    QvsLine(dc, x0 + k, yt + k, x1 - k, yt + k, item.crFrame);
                    QvsLine(dc, x0 + k, yt + rh - 1 - k, x1 - k, yt + rh - 1 - k, item.crFrame);
                    QvsLine(dc, x0 + k, yt + k, x0 + k, yt + rh - k, item.crFrame);
                    QvsLine(dc, x1 - 1 - k, yt + k, x1 - 1 - k, yt + rh - k, item.crFrame);
                }
            }
            y += rh;
            ++i;
            ++nLine;
        }
    }

    if (m_bEditing && !m_bEditPlaced) m_pEdit->hide();

    // 5. The header, then 6 and 7 the bars, 8 the frame.
    DrawHeader(dc, w);
    UpdateScrollBars();
    DrawScrollBars(dc, w, h);
    // The frame takes three pixels on each side. This is the 3 that appears in the layout and hit
    // tests throughout, so changing its thickness means changing those as well.
    QvsLine(dc, 0, 0, w, 0, m_crBack);
    QvsLine(dc, 0, 1, w, 1, m_crHighlight);
    QvsLine(dc, 0, 2, w, 2, m_crBack);
    QvsLine(dc, 0, h - 3, w, h - 3, m_crBack);
    QvsLine(dc, 0, h - 2, w, h - 2, m_crFrame);
    QvsLine(dc, 0, h - 1, w, h - 1, m_crBack);
    QvsLine(dc, w - 3, 0, w - 3, h, m_crBack);
    QvsLine(dc, w - 2, 0, w - 2, h, m_crFrame);
    QvsLine(dc, w - 1, 0, w - 1, h, m_crBack);
    QvsLine(dc, 0, 0, 0, h, m_crBack);
    QvsLine(dc, 1, 0, 1, h, m_crFrame);
    QvsLine(dc, 2, 0, 2, h, m_crBack);

    // 9. Posted drag starts.
    if (m_bRowDragStartRequest) {
        m_bRowDragStartRequest = false;
        PostMessage(m_hSelf, WM_COMMAND_ID, IDC_ROW_DRAG, reinterpret_cast<LPARAM>(m_pRowDrag));
    }
    if (m_bColumnDragStartRequest) {
        m_bColumnDragStartRequest = false;
        PostMessage(m_hSelf, WM_COMMAND_ID, IDC_COLUMN_DRAG, reinterpret_cast<LPARAM>(m_pColumnDrag));
    }
}

// Walks the columns in display order, not in stored order. Scrolled columns are drawn first, then
// the frozen ones again at their fixed places on top.
void CKWListCtrl::DrawCells(CDC& dc, int64_t nRow, int y, int64_t nNumber, COLORREF crBack, COLORREF crText,
                            bool bSelected)
{
    KWLISTITEM& item = *m_arrItem[nRow];
    const int w = width();
    int64_t x = 3 + m_nLeftMargin - HorizontalOffset();
    for (size_t d = 0; d < m_arrColumnOrder.size() && x <= w; ++d) {
        const UINT c = m_arrColumnOrder[d];
        // An order entry without a column takes no space; DrawHeader skips it in the same way,
        // which keeps titles and cells in line.
        if (c >= m_arrColumn.size()) continue;
        const int cw = m_arrColumn[c]->nWidth;
        // A column wholly left of the window is not drawn, but x still moves on by its width and
        // the 2-pixel gap.
        if (x + cw >= 0) DrawCell(dc, item, nRow, static_cast<int>(c), static_cast<int>(x), y, nNumber, crText, bSelected, static_cast<int>(d));
        x += cw + 2;
    }
    if (m_nFrozenColumns > 0) {
        x = 3 + m_nLeftMargin;
        for (size_t d = 0; d < m_arrColumnOrder.size() && static_cast<int>(d) < m_nFrozenColumns; ++d) {
            const UINT c = m_arrColumnOrder[d];
            if (c >= m_arrColumn.size()) continue;
            const int cw = m_arrColumn[c]->nWidth;
            // The fill wipes out the scrolled cells that were just drawn at this place, and it
            // leaves the grid line alone.
            dc.FillSolidRect(CRect(static_cast<int>(x), y, static_cast<int>(x) + cw + 2, y + m_nRowHeight - 1), crBack);
            DrawCell(dc, item, nRow, static_cast<int>(c), static_cast<int>(x), y, nNumber, crText, bSelected, static_cast<int>(d));
            x += cw + 2;
        }
    }
}

void CKWListCtrl::DrawCell(CDC& dc, KWLISTITEM& item, int64_t nRow, int nColumn, int x, int y, int64_t nNumber,
                           COLORREF crText, bool bSelected, int nDisplay)
{
    const KWLISTCOLUMN& column = *m_arrColumn[nColumn];
    // The row is padded to the column count before the cell is indexed, since a row may hold fewer
    // cells than there are columns.
    item.Pad(m_arrColumn.size());
    KWLISTCELL& cell = item.arrCell[nColumn];
    const int cw = column.nWidth, bottom = y + m_nRowHeight;
    // a. A pending picture goes to a worker.
    if (cell.pRequest) StartImageWorker(std::move(cell.pRequest));
    COLORREF crCellBack = 0;
    // b. The cell cursor.
    if (m_bCellCursor && m_rcCell.left >= 0) {
        // The cursor's rectangle can be spanned in either direction, so its ends are sorted first.
        // Left and right are display positions, top and bottom are row numbers, and both ends
        // count: left 4 and right 2 cover positions 2 to 4.
        const int64_t c0 = std::min(m_rcCell.left, m_rcCell.right), c1 = std::max(m_rcCell.left, m_rcCell.right);
        const int64_t r0 = std::min(m_rcCell.top, m_rcCell.bottom), r1 = std::max(m_rcCell.top, m_rcCell.bottom);
        if (nDisplay >= c0 && nDisplay <= c1 && nRow >= r0 && nRow <= r1) {
            dc.FillSolidRect(CRect(x + 1, y, x + cw + 2, bottom - 1), m_crSelect);
            crText = 0xFFFFFF;
            bSelected = true;
        }
    }
    // c. The cell's own colours.
    const bool bOwnColours = m_bCellColorOverSelect || !bSelected;
    // A background of 0 means that the cell has none of its own. Another colour is laid even over
    // a selected row, whereas the text colour gives way to the selection unless
    // m_bCellColorOverSelect is set.
    if (cell.crBack != 0 && (m_bCellColorOverSelect || cell.crBack != m_crSelect)) {
        dc.FillSolidRect(CRect(x + 1, y, x + cw + 2, bottom - 1), cell.crBack);
        crCellBack = cell.crBack;
    }
    // White stands for no text colour of its own, so the line's colour is kept.
    if (cell.crText != 0xFFFFFF && bOwnColours) crText = cell.crText;
    // d. The editor over its cell.
    if (nDisplay == m_nEditPos && nRow == m_nEditRow) PlaceEditor(nColumn, x, y, cw);
    // e. The separator.
    if (column.bSeparator && column.nKind != 99) QvsLine(dc, x + cw + 2, y, x + cw + 2, bottom - 1, m_crBack);
    // f. The content box.
    RECT box = {x + 3, y + 3, x + cw - 2, bottom - 3};
    // The column's codes differ from the DT_ values: 1 becomes DT_RIGHT (2), 2 becomes DT_CENTER
    // (1), and anything else is left.
    const int nAlign = column.nAlign == 1 ? 2 : column.nAlign == 2 ? 1 : 0;
    // g. Picture buttons.
    if (column.nKind == 1 || column.nKind == 3 || column.nKind == 4) {
        // The states are tested by rank: disabled (3) beats pressed (2), pressed beats hover (1),
        // and 0 is the normal picture.
        const int nPicture = cell.nButtonEnable == 0 ? 3 : nRow == column.nPressRow ? 2 : nRow == column.nHoverRow ? 1 : 0;
        if (const QImage* p = column.pImage[nPicture].get()) {
            // In a narrow column this can become negative. The size test below then skips the
            // drawing, and the box grows by no negative width.
            const int pw = std::min(p->width(), static_cast<int>(box.right) - x - 5);
            const int ph = std::min(p->height(), static_cast<int>(box.bottom - box.top) - 2);
            const int py = box.top + (box.bottom - box.top - ph) / 2;
            int px = box.left;
            // Kind 1 is centred in the column, kind 3 sits at the right edge and kind 4 stays at
            // the left.
            if (column.nKind == 1) px = x + (cw - pw) / 2;
            else if (column.nKind == 3) px = box.right - pw;
            if (pw > 0 && ph > 0) {
                DrawPicture(dc, px, py, pw, ph, *p, nullptr);
                if (column.nKind == 1 && nPicture == 3) QvsWash(dc, CRect(px, py, px + pw, py + ph), 0, 0x50);
            }
            // The picture's space is taken from the side on which it stands, and the text gets
            // what remains of the box.
            if (column.nKind == 3) box.right = px - 3;
            else box.left += std::max(0, pw) + 3;
        }
    }
    // h. Check marks.
    if (column.nKind == 5 || column.nKind == 6) {
        // Picture 5 is the checked mark and 4 the unchecked one; places 0 to 3 hold the button
        // states.
        if (const QImage* p = column.pImage[cell.nCheck ? 5 : 4].get()) {
            const int pw = std::min(p->width(), static_cast<int>(box.right - box.left));
            const int ph = std::min(p->height(), static_cast<int>(box.bottom - box.top));
            if (pw > 0 && ph > 0) DrawPicture(dc, box.left, box.top + (box.bottom - box.top - ph) / 2, pw, ph, *p, nullptr);
            box.left += std::max(0, pw) + 3;
        }
    }
    // i. A picture before the text.
    if (cell.pImage && cell.nImagePlace == 0) {
        box.left += column.nImageIndent;
        const int pw = std::min(cell.pImage->width(), static_cast<int>(box.right - box.left) - 2);
        const int ph = std::min(cell.pImage->height(), static_cast<int>(box.bottom - box.top) - 2);
        if (pw > 0 && ph > 0)
            DrawPicture(dc, box.left + 2, box.top + (box.bottom - box.top - ph) / 2, pw, ph, *cell.pImage, cell.pMask.get());
        box.left += std::max(0, pw) + 3;
    }
    // j. The text.
    const CString strShown = CellDisplayText(nRow, nColumn, nNumber);
    const int nTextWidth = DrawCellText(dc, box, strShown, crCellBack, crText, nAlign, m_nItemFontSize, m_strItemFontFace);
    // k. A picture after it.
    if (cell.pImage && cell.nImagePlace == 1) {
        // The measured text width leads to the picture: with the box at 103 and a text 40 wide it
        // starts at 148.
        const int px = box.left + nTextWidth + 5;
        const int pw = std::min(cell.pImage->width(), static_cast<int>(box.right - box.left) - 2);
        const int ph = std::min(cell.pImage->height(), static_cast<int>(box.bottom - box.top) - 2);
        if (pw > 0 && ph > 0)
            DrawPicture(dc, px, box.top + (box.bottom - box.top - ph) / 2, pw, ph, *cell.pImage, cell.pMask.get());
    }
}

// Draws the band and the titles with the same column steps as DrawCells, so the two must be
// changed together. With m_bShowHeader off the band alone is drawn.
void CKWListCtrl::DrawHeader(CDC& dc, int w)
{
    const int nBandTop = 3;
    if (m_nHeaderHeight > nBandTop) QvsGradientV(dc, CRect(3, nBandTop, w, m_nHeaderHeight), 0x424242, 0x383838);
    if (!m_bShowHeader) return;
    // The cast drops the fraction: a header size of 100 gives 13.
    const int nTitleSize = static_cast<int>(m_nHeaderFontSize / 7.5);
    // Draws the title at display position d and returns the x of the next one. An entry without a
    // column returns x0 unchanged.
    auto drawColumn = [&](size_t d, int64_t x0) -> int64_t {
        const UINT c = m_arrColumnOrder[d];
        if (c >= m_arrColumn.size()) return x0;
        const KWLISTCOLUMN& column = *m_arrColumn[c];
        // Titles start at 3 and not behind the margin, so column 0 takes on the margin's width as
        // well. When it is shown first, with margin 60 and width 100, the next title starts 162
        // pixels further on, in line with its cells.
        const int cw = column.nWidth + (c == 0 ? m_nLeftMargin : 0);
        const int x = static_cast<int>(x0);
        const int r = x + cw - 3;
        RECT title = {x + 3, nBandTop, r + 3, m_nHeaderHeight};
        if (m_bTwoLevelHeader && !column.strGroupTitle.IsEmpty()) {
            const int yMid = nBandTop + (m_nHeaderHeight - nBandTop) / 2;
            // The first column of a run with equal group titles draws the upper title for the
            // whole run. Neighbours are judged by stored order. Without a margin, columns of 100,
            // 80 and 60 give a span of 100 + 82 + 62 = 244.
            const bool bFirst = c == 0 || m_arrColumn[c - 1]->strGroupTitle != column.strGroupTitle;
            if (bFirst) {
                int nSpan = cw;
                for (size_t k = c + 1; k < m_arrColumn.size() && m_arrColumn[k]->strGroupTitle == column.strGroupTitle; ++k)
                    nSpan += m_arrColumn[k]->nWidth + 2;
                DrawHeaderTitle(dc, CRect(x + 3, nBandTop, x + nSpan, yMid), column.strGroupTitle, nTitleSize);
                QvsLine(dc, x, yMid, x + nSpan + 2, yMid, m_crBack);
            }
            // Each column under a group title keeps only the lower half for its own title, whether
            // or not it drew the upper one.
            title.top = yMid + 1;
        }
        // The sort arrow needs at least 10 pixels of room, and the title is shortened to leave it
        // free. It points up for -1 and down for 1.
        if ((column.nSort == 1 || column.nSort == -1) && r - x - 3 >= 10) {
            const int cy = (title.top + title.bottom) / 2;
            Arrow(dc, r - 3, cy, column.nSort == -1 ? 0 : 1, 0xFFFFFF);
            title.right = r - 6;
        }
        DrawHeaderTitle(dc, title, column.strTitle, nTitleSize);
        if (column.bSeparator && column.nKind != 99)
            QvsLine(dc, x + cw + 2, title.top, x + cw + 2, m_nHeaderHeight, m_crBack);
        // The header is drawn after the lines, so this mark can run down over the rows to show
        // where the column would land.
        if (m_bColumnDragging && static_cast<int>(d) == m_nColumnDropPos)
            QvsLine(dc, x + 1, title.top, x + 1, height() - 3, m_crDropLine);
        return x0 + cw + 2;
    };
    int64_t x = 3 - HorizontalOffset();
    for (size_t d = 0; d < m_arrColumnOrder.size() && x <= w; ++d) x = drawColumn(d, x);
    if (m_nFrozenColumns > 0) {
        x = 3;
        for (size_t d = 0; d < m_arrColumnOrder.size() && static_cast<int>(d) < m_nFrozenColumns; ++d) {
            const UINT c = m_arrColumnOrder[d];
            // The band is painted again under each frozen title to cover the scrolled title that
            // may lie there.
            if (c < m_arrColumn.size())
                QvsGradientV(dc, CRect(static_cast<int>(x), nBandTop,
                                       static_cast<int>(x) + m_arrColumn[c]->nWidth + 2, m_nHeaderHeight),
                             0x424242, 0x383838);
            x = drawColumn(d, x);
        }
    }
    QvsLine(dc, 3, m_nHeaderHeight - 1, w, m_nHeaderHeight - 1, m_crBack);
}

// Draws the bars from the stored thumb positions and lengths. OnScrollBarPress and OnTimer work
// out the same places for hit testing, so the geometry must stay equal in all three.
void CKWListCtrl::DrawScrollBars(CDC& dc, int w, int h)
{
    const int bar = m_nBarWidth;
    if (m_bVScrollShown) {
        const int x0 = w - 3 - bar, x1 = w - 3;
        const int y0 = m_nHeaderHeight, y1 = h - 3 - (m_bHScrollShown ? bar : 0);
        dc.FillSolidRect(CRect(x0, y0, x1, y1), m_crBack);
        dc.FillSolidRect(CRect(x0 + 1, y0, x1, y1), m_crFrame);
        QvsLine(dc, x0 + 1, y0, x0 + 1, y1, m_crHighlight);
        GradientH(dc, CRect(x0 + 2, y0 + bar, x1 - 2, y1 - bar), 0x353535, 0x3D3D3D);
        // The thumb position counts from the end of the upper button: header 24, bar 15 and
        // position 40 put the thumb at y 79.
        const int ty = y0 + bar + static_cast<int>(m_nVThumbPos);
        dc.FillSolidRect(CRect(x0 + 2, ty, x1 - 2, ty + m_nVThumbLength), m_crBack);
        QvsGradientV(dc, CRect(x0 + 3, ty + 1, x1 - 3, ty + m_nVThumbLength - 1), 0x686868, 0x525252);
        Arrow(dc, x0 + bar / 2, y0 + bar / 2, 0, 0xAAAAAA);
        Arrow(dc, x0 + bar / 2, y1 - bar / 2, 1, 0xAAAAAA);
    }
    if (m_bHScrollShown) {
        const int y0 = h - 3 - bar, y1 = h - 3;
        const int x0 = 0, x1 = w - 3 - (m_bVScrollShown ? bar : 0);
        dc.FillSolidRect(CRect(x0 + 3, y0, x1, y1), m_crBack);
        dc.FillSolidRect(CRect(x0 + 3, y0 + 1, x1, y1), m_crFrame);
        QvsLine(dc, x0 + 3, y0 + 1, x1, y0 + 1, m_crHighlight);
        QvsGradientV(dc, CRect(x0 + bar, y0 + 2, x1 - bar, y1 - 2), 0x353535, 0x3D3D3D);
        const int tx = bar + static_cast<int>(m_nHThumbPos);
        dc.FillSolidRect(CRect(tx, y0 + 2, tx + m_nHThumbLength, y1 - 2), m_crBack);
        QvsGradientV(dc, CRect(tx + 1, y0 + 3, tx + m_nHThumbLength - 1, y1 - 3), 0x686868, 0x525252);
        Arrow(dc, x0 + 3 + (bar - 3) / 2, y0 + bar / 2, 2, 0xAAAAAA);
        Arrow(dc, x1 - bar / 2, y0 + bar / 2, 3, 0xAAAAAA);
    }
    // The square where both bars meet belongs to neither of them and is filled separately.
    if (m_bVScrollShown && m_bHScrollShown) {
        dc.FillSolidRect(CRect(w - 3 - bar, h - 3 - bar, w - 3, h - 3), m_crBack);
        QvsLine(dc, w - 3 - bar, h - 3 - bar + 4, w - 3, h - 3 - bar + 4, m_crHighlight);
    }
}

// Scrolling.

bool CKWListCtrl::ScrollLeft()
{
    if (m_nHThumbPos == 0 && m_nHRemainder == 0) return false;
    if (m_nHRemainder <= 0) {
        if (m_nHThumbPos > 0) --m_nHThumbPos;
        m_nHRemainder = 0;
    } else {
        m_nHRemainder -= m_nHScrollStep;
    }
    Repaint();
    return true;
}

bool CKWListCtrl::ScrollRight()
{
    const int nEnd = std::max(0, HTrack() - m_nHThumbLength);
    if (static_cast<int>(m_nHThumbPos) >= nEnd) return false;
    // Small steps gather until they are worth a thumb pixel. With scale 25 and step 10 the
    // remainder goes 10, 20 and then back to 0 with the thumb one further.
    m_nHRemainder += m_nHScrollStep;
    if (m_nHRemainder >= static_cast<int>(m_dHScale)) {
        m_nHRemainder = 0;
        ++m_nHThumbPos;
    }
    Repaint();
    return true;
}

// Moves back until GetTopIndex gives another row or the start is reached. Returns false only if it
// was at the start already.
bool CKWListCtrl::ScrollUp()
{
    if (m_nVThumbPos == 0 && m_nVRemainder == 0) return false;
    const int rh = std::max(1, m_nRowHeight);
    // At least 1, because it is used as a divisor below.
    const int nScale = std::max(1, static_cast<int>(m_dVScale));
    const int nTop = GetTopIndex();
    // A thumb pixel can be less than a row: step until another row is on top.
    while (m_nVThumbPos != 0 || m_nVRemainder != 0) {
        m_nVRemainder -= rh;
        if (m_nVRemainder < 0) {
            // With scale 50 and row height 20, stepping below zero takes one thumb pixel and sets
            // the remainder to 40, the highest whole number of rows inside a pixel. With scale 5 a
            // row is worth 4 pixels: the remainder becomes 0, and a thumb below 4 goes straight to
            // 0.
            m_nVThumbPos = static_cast<int>(m_nVThumbPos) < rh / nScale ? 0 : m_nVThumbPos - 1;
            m_nVRemainder = nScale / rh * rh;
        }
        if (GetTopIndex() != nTop) break;
    }
    Repaint();
    return true;
}

// The counterpart of ScrollUp. With scale 50 and row height 20 the remainder goes 20, 40 and then
// to 0 with the thumb one pixel on. The thumb never passes m_nVThumbMax.
bool CKWListCtrl::ScrollDown()
{
    if (static_cast<int>(m_nVThumbPos) >= m_nVThumbMax) return false;
    const int rh = std::max(1, m_nRowHeight);
    const int nScale = std::max(1, static_cast<int>(m_dVScale));
    const int nTop = GetTopIndex();
    while (static_cast<int>(m_nVThumbPos) < m_nVThumbMax) {
        m_nVRemainder += rh;
        if (m_nVRemainder >= nScale) {
            m_nVRemainder = 0;
            ++m_nVThumbPos;
        }
        if (GetTopIndex() != nTop) break;
    }
    Repaint();
    return true;
}

BOOL CKWListCtrl::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // The wheel message counts as handled even when nothing scrolls. Only the sign of zDelta
    // matters: each message makes one step, however large the turn.
    if (!m_bVScrollShown || !m_bWheelScroll) return TRUE;
    if (zDelta < 0) ScrollDown();
    else ScrollUp();
    return TRUE;
}

void CKWListCtrl::SetTimer(UINT nIDEvent, int nElapse)
{
    // Ending a timer with the same number first keeps at most one entry for each number, which is
    // why KillTimer may stop at its first match.
    KillTimer(nIDEvent);
    // As a child of the control the timer is deleted along with it.
    auto* pTimer = new QTimer(this);
    QObject::connect(pTimer, &QTimer::timeout, this, [this, nIDEvent] { OnTimer(nIDEvent); });
    pTimer->start(nElapse);
    m_arrTimer.emplace_back(nIDEvent, pTimer);
}

void CKWListCtrl::KillTimer(UINT nIDEvent)
{
    for (auto it = m_arrTimer.begin(); it != m_arrTimer.end(); ++it)
        if (it->first == nIDEvent) {
            it->second->stop();
            // The timer may be the one whose timeout is running now, since OnTimer ends its own
            // timer through StopRepeat. Deleting it at once would destroy the sender inside its
            // signal, so this waits for the event loop.
            it->second->deleteLater();
            // Erasing makes the iterator invalid, so the loop must be left right away.
            m_arrTimer.erase(it);
            return;
        }
}

bool CKWListCtrl::IsTimerRunning(UINT nIDEvent) const
{
    return std::any_of(m_arrTimer.begin(), m_arrTimer.end(), [nIDEvent](const auto& t) { return t.first == nIDEvent; });
}

void CKWListCtrl::StopRepeat(UINT nIDEvent)
{
    KillTimer(nIDEvent);
    m_bCapture = false;
}

// Returns true when the press was on a bar. An arrow button makes one step, the track moves by one
// thumb length, and the thumb itself begins a drag. Buttons and track also start the timer that
// repeats the move while there is some way left.
bool CKWListCtrl::OnScrollBarPress(CPoint pt)
{
    const int w = width(), h = height(), bar = m_nBarWidth;
    // Starts the delay afresh, so each press waits in OnTimer before the first repeat.
    m_nRepeatCount = 0;
    if (m_bVScrollShown && pt.x >= w - 3 - bar && pt.x < w - 3 && pt.y >= m_nHeaderHeight &&
        pt.y < h - 3 - (m_bHScrollShown ? bar : 0)) {
        m_bCapture = true;
        const int y0 = m_nHeaderHeight, y1 = h - 3 - (m_bHScrollShown ? bar : 0);
        const int ty = y0 + bar + static_cast<int>(m_nVThumbPos);
        if (pt.y < y0 + bar) {
            ScrollUp();
            if (m_nVThumbPos != 0 || m_nVRemainder != 0) SetTimer(160, kRepeatPeriod);
        } else if (pt.y >= y1 - bar) {
            ScrollDown();
            if (static_cast<int>(m_nVThumbPos) < m_nVThumbMax) SetTimer(170, kRepeatPeriod);
        } else if (pt.y < ty) {
            // Paging sets the thumb to a whole pixel, so a remainder from row steps is dropped.
            m_nVRemainder = 0;
            // The cast to int lets the difference fall below zero. With length 40, position 30
            // goes to 0 without a timer, while position 100 goes to 60 and keeps repeating.
            if (static_cast<int>(m_nVThumbPos) - m_nVThumbLength <= 0) m_nVThumbPos = 0;
            else { m_nVThumbPos -= m_nVThumbLength; SetTimer(140, kRepeatPeriod); }
            Repaint();
        } else if (pt.y >= ty + m_nVThumbLength) {
            m_nVRemainder = 0;
            if (static_cast<int>(m_nVThumbPos) + m_nVThumbLength >= m_nVThumbMax) m_nVThumbPos = m_nVThumbMax;
            else { m_nVThumbPos += m_nVThumbLength; SetTimer(150, kRepeatPeriod); }
            Repaint();
        } else {
            // 2 marks a vertical drag and 1 a horizontal one. The grab offset records where on the
            // thumb the pointer took hold.
            m_nThumbDrag = 2;
            m_nGrabOffset = pt.y - ty;
        }
        return true;
    }
    if (m_bHScrollShown && pt.y >= h - 3 - bar && pt.y < h - 3 && pt.x < w - 3 - (m_bVScrollShown ? bar : 0)) {
        m_bCapture = true;
        const int x1 = w - 3 - (m_bVScrollShown ? bar : 0);
        const int tx = bar + static_cast<int>(m_nHThumbPos);
        const int nEnd = std::max(0, HTrack() - m_nHThumbLength);
        if (pt.x < bar) {
            // The first step is made at once, and the timer starts only if that step moved
            // something.
            if (ScrollLeft()) SetTimer(100, kRepeatPeriod);
        } else if (pt.x >= x1 - bar) {
            if (ScrollRight()) SetTimer(110, kRepeatPeriod);
        } else if (pt.x < tx) {
            m_nHRemainder = 0;
            if (static_cast<int>(m_nHThumbPos) - m_nHThumbLength <= 0) m_nHThumbPos = 0;
            else { m_nHThumbPos -= m_nHThumbLength; SetTimer(130, kRepeatPeriod); }
            Repaint();
        } else if (pt.x >= tx + m_nHThumbLength) {
            m_nHRemainder = 0;
            if (static_cast<int>(m_nHThumbPos) + m_nHThumbLength >= nEnd) m_nHThumbPos = nEnd;
            else { m_nHThumbPos += m_nHThumbLength; SetTimer(120, kRepeatPeriod); }
            Repaint();
        } else {
            m_nThumbDrag = 1;
            m_nGrabOffset = pt.x - tx;
        }
        return true;
    }
    return false;
}

// Timers 100, 110, 160 and 170 repeat the arrow buttons and 120 to 150 repeat the paging; 200
// belongs to the drag watch and has no delay.
void CKWListCtrl::OnTimer(UINT nIDEvent)
{
    if (nIDEvent == 200) {
        OnDragWatch();
        return;
    }
    if (nIDEvent < 100 || nIDEvent > 170) return;
    const CPoint pt = m_ptPointer;
    // The stepping timers first count 11 ticks, so repeating starts about
    // 330 ms after the press.
    if (nIDEvent != 120 && nIDEvent != 130 && m_nRepeatCount < kRepeatDelayTicks) {
        ++m_nRepeatCount;
        return;
    }
    const int bar = m_nBarWidth;
    switch (nIDEvent) {
    case 100: if (!ScrollLeft()) StopRepeat(100); break;
    case 110: if (!ScrollRight()) StopRepeat(110); break;
    // Stops as soon as the start is reached, not one tick later when ScrollUp would return false.
    case 160: if (!ScrollUp() || (m_nVThumbPos == 0 && m_nVRemainder == 0)) StopRepeat(160); break;
    case 170: if (!ScrollDown() || static_cast<int>(m_nVThumbPos) >= m_nVThumbMax) StopRepeat(170); break;
    case 130: {
        const int tx = bar + static_cast<int>(m_nHThumbPos);
        // Paging rests once the thumb has come to the pointer. The timer keeps running, so it goes
        // on if the pointer moves further along the track.
        if (pt.x >= tx) break;
        if (static_cast<int>(m_nHThumbPos) - m_nHThumbLength <= 0) { m_nHThumbPos = 0; StopRepeat(130); }
        else m_nHThumbPos -= m_nHThumbLength;
        Repaint();
        break;
    }
    case 120: {
        const int tx = bar + static_cast<int>(m_nHThumbPos);
        const int nEnd = std::max(0, HTrack() - m_nHThumbLength);
        if (pt.x < tx + m_nHThumbLength) break;
        if (static_cast<int>(m_nHThumbPos) + m_nHThumbLength >= nEnd) { m_nHThumbPos = nEnd; StopRepeat(120); }
        else m_nHThumbPos += m_nHThumbLength;
        Repaint();
        break;
    }
    case 140: {
        const int ty = m_nHeaderHeight + bar + static_cast<int>(m_nVThumbPos);
        if (pt.y >= ty) break;
        if (static_cast<int>(m_nVThumbPos) - m_nVThumbLength <= 0) { m_nVThumbPos = 0; StopRepeat(140); }
        else m_nVThumbPos -= m_nVThumbLength;
        Repaint();
        break;
    }
    case 150: {
        const int ty = m_nHeaderHeight + bar + static_cast<int>(m_nVThumbPos);
        // The thumb now covers or has passed the pointer, so this tick does nothing and the timer
        // stays alive.
        if (pt.y < ty + m_nVThumbLength) break;
        if (static_cast<int>(m_nVThumbPos) + m_nVThumbLength >= m_nVThumbMax) { m_nVThumbPos = m_nVThumbMax; StopRepeat(150); }
        else m_nVThumbPos += m_nVThumbLength;
        Repaint();
        break;
    }
    default: break;
    }
}

void CKWListCtrl::PostNotice(UINT nMessage)
{
    // Without a notification window the parent hears it.
    CWnd* pTarget = m_pNotifyWnd ? m_pNotifyWnd : dynamic_cast<CWnd*>(parentWidget());
    // The message carries thumb positions, not row numbers or content pixels: horizontal first,
    // vertical second.
    if (pTarget) PostMessage(pTarget->GetSafeHwnd(), nMessage, m_nHThumbPos, m_nVThumbPos);
}

