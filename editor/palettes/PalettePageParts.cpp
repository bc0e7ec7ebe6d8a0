/*
 * Gives the cell pages their scrolling, painting, key handling and grid geometry as free functions
 * that keep no state. LayoutPaletteGrid derives columns and rows from the page size and sets the
 * bar to match. PalettePageScroll then moves that bar, and PlacePaletteCell positions one cell's
 * widgets at coordinates the caller works out.
 */
#include "editor/palettes/PalettePageParts.h"

#include <algorithm>

#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/KwTemplateDialog.h"
#include "editor/controls/ScrollCodes.h"
#include "editor/palettes/PaletteGrid.h"
#include "platform/KeyState.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/Wnd.h"

namespace {
constexpr UINT kPalettePageVkEscape = 27;
}

void PalettePageScroll(CCptDrawScrollBar& sb, UINT nCode)
{
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    sb.GetScrollInfo(&si, SIF_ALL);
    sb.SetScrollPos(ScrollCodePosition(si, nCode, si.nTrackPos).value_or(si.nPos));
}

void PaintPalettePage(CWnd* pPage)
{
    CPaintDC dc(pPage);
    const COLORREF cr = OnDarkCtlColor(&dc, CTLCOLOR_DLG);
    CRect rc;
    pPage->GetClientRect(&rc);
    dc.FillSolidRect(rc, cr);
}

BOOL PalettePageKey(const MSG* pMsg)
{
    if (pMsg == nullptr || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN)) return FALSE;
    const auto nKey = static_cast<UINT>(pMsg->wParam);
    // Alt+Enter arrives as WM_SYSKEYDOWN, so it passes this test and is offered to the frame.
    if (pMsg->message == WM_KEYDOWN && (nKey == KW_VK_RETURN || nKey == kPalettePageVkEscape)) return TRUE;
    return KwOfferKeyToFrame(nKey) > 0 ? TRUE : FALSE;
}

int LayoutPaletteGrid(CCptDrawScrollBar& sb, const CPaletteGrid& g, int nWidth, int nHeight, int nCells,
                      int& nColumns, int& nRows)
{
    const int w = std::max(nWidth, 0) - g.sb;
    const int h = std::max(nHeight, 0);
    nColumns = std::max(w / g.PitchX(), 1);
    // The last row needs no gap below it, hence the added gy: with a pitch of 50 and gy 5, a
    // height of 95 gives 100 / 50 = 2 rows.
    nRows = std::max((h + g.gy) / g.PitchY(), 1);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    // The index of the last row, counted from 0: 100 cells in 7 columns give 99 / 7 = 14.
    si.nMax = (nCells - 1) / nColumns;
    si.nPage = UINT(nRows);
    sb.SetScrollInfo(&si);
    sb.setGeometry(std::max(w, 0), 0, g.sb, h);
    return sb.GetScrollPos();
}

void PlacePaletteCell(const CPaletteGrid& g, int x, int y, QWidget& select, QWidget& frame, QWidget& image,
                      QWidget& lock, QWidget& title)
{
    select.setGeometry(x, y, g.W, g.H);
    frame.setGeometry(x + g.bx, y + g.by, g.W - 2 * g.bx, g.H - 2 * g.by);
    image.setGeometry(x + 2 * g.bx, y + 2 * g.by, 4 * g.Uw, 2 * g.Uh);
    const int y2 = y + 2 * g.by + 2 * g.Uh;
    lock.setGeometry(x + g.bx, y2, g.Uw, g.by + g.Uh);
    // Starts g.bx left of the lock's right edge and ends g.bx past the image's.
    title.setGeometry(x + g.Uw, y2, 3 * g.Uw + 3 * g.bx, g.by + g.Uh);
}
