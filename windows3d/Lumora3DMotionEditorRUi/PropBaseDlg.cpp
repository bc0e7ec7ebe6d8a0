/*
 * Hosts the four property panels and either stretches or scrolls the one shown last. A panel's
 * message reaches WindowProc and then OnPanelShown, which sets m_pCurrent; the scroll, sizing and
 * resize handlers work on that panel. The two bars are plain records in CBars, so changing a
 * position moves nothing by itself, and the handlers move the panel afterwards. The window
 * rectangle is read back in OnInitDialog and written from the move and resize events once
 * m_nInitialised is set.
 */
#include "windows3d/Lumora3DMotionEditorRUi/PropBaseDlg.h"

#include <QRect>

#include "platform/qt/CommonCtrls.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/Wnd.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRegistry.h"
#include "windows3d/uikit/EditorCtlColor.h"

// Both bars start with range 0 to 1, page 0 and position 0, the same range OnPanelShown returns to
// when a panel is hidden.
struct CPropBaseDlg::CBars {
    SCROLLINFO horz{sizeof(SCROLLINFO), SIF_ALL, 0, 1, 0, 0, 0};
    SCROLLINFO vert{sizeof(SCROLLINFO), SIF_ALL, 0, 1, 0, 0, 0};
};

namespace {

constexpr const char16_t* s_pszSubKey = u"CPropBaseDlg";
constexpr const char16_t* s_pszValue = u"DialogRect";
// WM_CTLCOLOR type of a dialog's own background.
constexpr UINT s_nCtlColorDlg = 4;

} // namespace

CPropBaseDlg::CPropBaseDlg(QWidget* pParent)
    : CDialogEx(6002, CSize(203, 191), u"ＭＳ Ｐゴシック", 9, pParent), CWndMessengerIF(kRolePropBase),
      m_keyFrameProp(this), m_objectProp(this), m_frameGroupProp(this), m_soundProp(this), m_pBars(new CBars)
{
    ModifyStyle(0, WS_VSCROLL | WS_HSCROLL);
    // An explicit hide keeps Qt from showing the panels together with the container; each then
    // appears when it is shown by itself.
    for (CPropDialog* p : {static_cast<CPropDialog*>(&m_keyFrameProp), static_cast<CPropDialog*>(&m_objectProp),
                           static_cast<CPropDialog*>(&m_frameGroupProp), static_cast<CPropDialog*>(&m_soundProp)})
        p->hide();
}

CPropBaseDlg::~CPropBaseDlg()
{
    // The panels go first, while the container they tell is still whole.
    m_nInitialised = 0;
    // With no current panel, the scroll, sizing and resize handlers have nothing to act on during
    // the teardown, and the cleared flag above stops StoreRect from writing settings.
    m_pCurrent = nullptr;
    for (CPropDialog* p : {static_cast<CPropDialog*>(&m_keyFrameProp), static_cast<CPropDialog*>(&m_objectProp),
                           static_cast<CPropDialog*>(&m_frameGroupProp), static_cast<CPropDialog*>(&m_soundProp)})
        p->setParent(nullptr);
    // Freed after the panels are detached, because a hide notice sent on the way ends in
    // SetScrollRange and SetPages, which write to these records.
    delete m_pBars;
}

// Any value other than SB_VERT selects the horizontal bar. GetScrollInfo and SetScrollInfo refuse
// unknown bars before coming here; the range and position methods do not check.
SCROLLINFO* CPropBaseDlg::Bar(int nBar) { return nBar == SB_VERT ? &m_pBars->vert : &m_pBars->horz; }
const SCROLLINFO* CPropBaseDlg::Bar(int nBar) const { return nBar == SB_VERT ? &m_pBars->vert : &m_pBars->horz; }

BOOL CPropBaseDlg::GetScrollInfo(int nBar, SCROLLINFO* pInfo) const
{
    if (!pInfo || (nBar != SB_HORZ && nBar != SB_VERT)) return FALSE;
    // The caller's mask chooses what is filled in; fields it does not name keep the caller's
    // values.
    const UINT fMask = pInfo->fMask;
    const SCROLLINFO& s = *Bar(nBar);
    if (fMask & SIF_RANGE) { pInfo->nMin = s.nMin; pInfo->nMax = s.nMax; }
    if (fMask & SIF_PAGE) pInfo->nPage = s.nPage;
    if (fMask & SIF_POS) pInfo->nPos = s.nPos;
    return TRUE;
}

BOOL CPropBaseDlg::SetScrollInfo(int nBar, const SCROLLINFO* pInfo, BOOL)
{
    if (!pInfo || (nBar != SB_HORZ && nBar != SB_VERT)) return FALSE;
    // Values are stored as given, with no clamping of the position to the range and no move of the
    // panel.
    SCROLLINFO& s = *Bar(nBar);
    if (pInfo->fMask & SIF_RANGE) { s.nMin = pInfo->nMin; s.nMax = pInfo->nMax; }
    if (pInfo->fMask & SIF_PAGE) s.nPage = pInfo->nPage;
    if (pInfo->fMask & SIF_POS) s.nPos = pInfo->nPos;
    return TRUE;
}

void CPropBaseDlg::SetScrollRange(int nBar, int nMin, int nMax, BOOL)
{
    SCROLLINFO& s = *Bar(nBar);
    s.nMin = nMin;
    s.nMax = nMax;
}

void CPropBaseDlg::GetScrollRange(int nBar, int* pMin, int* pMax) const
{
    if (pMin) *pMin = Bar(nBar)->nMin;
    if (pMax) *pMax = Bar(nBar)->nMax;
}

int CPropBaseDlg::GetScrollPos(int nBar) const { return Bar(nBar)->nPos; }

int CPropBaseDlg::SetScrollPos(int nBar, int nPos, BOOL)
{
    // The old position is returned, as the Windows call does. The new one is not clamped here;
    // StepScrollPos does that before calling.
    const int nOld = Bar(nBar)->nPos;
    Bar(nBar)->nPos = nPos;
    return nOld;
}

void CPropBaseDlg::SetPages()
{
    RECT rc;
    GetClientRect(&rc);
    // One record serves both bars, since the mask limits the copy to the page. A client area 300
    // wide and 200 high gives a vertical page of 200 and a horizontal page of 300.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 0, 0, 0};
    si.nPage = static_cast<UINT>(rc.bottom - rc.top);
    SetScrollInfo(SB_VERT, &si, TRUE);
    si.nPage = static_cast<UINT>(rc.right - rc.left);
    SetScrollInfo(SB_HORZ, &si, TRUE);
}

// Needs a current panel; the callers test m_pCurrent or have just set it.
void CPropBaseDlg::StretchCurrent()
{
    RECT rc;
    GetClientRect(&rc);
    m_pCurrent->setGeometry(0, 0, rc.right - rc.left, rc.bottom - rc.top);
}

BOOL CPropBaseDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetScrollRange(SB_VERT, 0, 1, TRUE);
    SetScrollRange(SB_HORZ, 0, 1, TRUE);
    SetPages();
    RECT rc{};
    // Applied while m_nInitialised is still 0, so move and resize events raised by the restore do
    // not write the rectangle back. Without a stored rectangle the dialog keeps its size.
    if (RegGetEditorRect(s_pszSubKey, s_pszValue, &rc))
        setGeometry(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    m_nInitialised = 1;
    return TRUE;
}

LRESULT CPropBaseDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PROP_PANEL_SHOWN: return OnPanelShown(wParam, lParam);
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CWnd*>(lParam));
        return 0;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CWnd*>(lParam));
        return 0;
    default: return CDialogEx::WindowProc(message, wParam, lParam);
    }
}

LRESULT CPropBaseDlg::OnPanelShown(WPARAM wParam, LPARAM lParam)
{
    auto* pPanel = reinterpret_cast<CPropDialog*>(lParam);
    if (wParam == kPropPanelShown && pPanel) {
        m_pCurrent = pPanel;
        // A stretched panel has nothing to scroll, so the bars keep their former values on this
        // path.
        if (pPanel->m_nFill) {
            StretchCurrent();
            return 0;
        }
        // The panel and both positions go back to zero together, so the stored positions match the
        // panel's real offset from the start.
        pPanel->move(0, 0);
        SetScrollPos(SB_VERT, 0, TRUE);
        SetScrollPos(SB_HORZ, 0, TRUE);
        RECT rcPanel;
        pPanel->GetClientRect(&rcPanel);
        // The range is the panel's size in pixels: a panel 300 wide and 500 high gives 0 to 500
        // vertically and 0 to 300 horizontally.
        SetScrollRange(SB_VERT, 0, rcPanel.bottom - rcPanel.top, TRUE);
        SetScrollRange(SB_HORZ, 0, rcPanel.right - rcPanel.left, TRUE);
        SetPages();
    } else if (wParam == kPropPanelHidden) {
        // m_pCurrent still points at the hidden panel until another one is shown; being a member
        // of the container, the panel outlives the notice.
        SetScrollRange(SB_VERT, 0, 1, TRUE);
        SetScrollRange(SB_HORZ, 0, 1, TRUE);
        SetPages();
    }
    return 0;
}

void CPropBaseDlg::OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
{
    // A non-null pScrollBar means the message came from a scroll bar control and not from the
    // container's own bar.
    if (pScrollBar || !m_pCurrent) return;
    // A panel 500 pixels high pages by 50, so a page down from 480 asks for 530 and is clamped to
    // 500.
    StepScrollPos(static_cast<int>(nSBCode), static_cast<int>(nPos), this, SB_VERT, m_pCurrent->height() / 10);
    // The panel's offset is the negated position: 120 on the vertical bar puts its top at -120.
    // Both axes are given because move sets both.
    m_pCurrent->move(-GetScrollPos(SB_HORZ), -GetScrollPos(SB_VERT));
}

void CPropBaseDlg::OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
{
    if (pScrollBar || !m_pCurrent) return;
    StepScrollPos(static_cast<int>(nSBCode), static_cast<int>(nPos), this, SB_HORZ, m_pCurrent->width() / 10);
    m_pCurrent->move(-GetScrollPos(SB_HORZ), -GetScrollPos(SB_VERT));
}

void CPropBaseDlg::OnSizing(UINT, RECT* pRect)
{
    if (!pRect) return;
    // Widening moves the right and bottom edges whichever edge is dragged: left 10 and right 90
    // become 10 and 110.
    if (pRect->right - pRect->left < 100) pRect->right = pRect->left + 100;
    if (pRect->bottom - pRect->top < 100) pRect->bottom = pRect->top + 100;
    if (!m_pCurrent) return;
    if (m_pCurrent->m_nFill) {
        StretchCurrent();
        return;
    }
    // The visible part has changed, so the pages are measured again; the positions stay and the
    // panel is put back at the offset they give.
    SetPages();
    m_pCurrent->move(-GetScrollPos(SB_HORZ), -GetScrollPos(SB_VERT));
}

void CPropBaseDlg::StoreRect()
{
    if (!m_nInitialised) return;
    // In the coordinates a move takes back: the parent's client area, or
    // the screen for a window of its own.
    const QRect g = geometry();
    // Built from x plus width because QRect::right() is one less than that. With x 50 and width
    // 300 the stored right edge is 350, and the restore gets 300 back from the difference.
    const CRect rc(g.x(), g.y(), g.x() + g.width(), g.y() + g.height());
    RegSetEditorRect(s_pszSubKey, s_pszValue, rc);
}

void CPropBaseDlg::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, EditorCtlColor(&dc, this, s_nCtlColorDlg));
}

void CPropBaseDlg::resizeEvent(QResizeEvent* pEvent)
{
    CDialogEx::resizeEvent(pEvent);
    StoreRect();
    // A stretched panel follows the new size here; a scrolled one keeps its size and offset.
    if (m_pCurrent && m_pCurrent->m_nFill) StretchCurrent();
}

void CPropBaseDlg::moveEvent(QMoveEvent* pEvent)
{
    CDialogEx::moveEvent(pEvent);
    StoreRect();
}
