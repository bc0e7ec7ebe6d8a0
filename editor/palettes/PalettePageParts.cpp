#include "editor/palettes/PalettePageParts.h"

#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/KwTemplateDialog.h"
#include "editor/controls/ScrollCodes.h"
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
    if (pMsg->message == WM_KEYDOWN && (nKey == KW_VK_RETURN || nKey == kPalettePageVkEscape)) return TRUE;
    return KwOfferKeyToFrame(nKey) > 0 ? TRUE : FALSE;
}
