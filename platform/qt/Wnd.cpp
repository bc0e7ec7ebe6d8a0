/*
 * Translates Qt's widget events into overridable window-style handlers and builds simple button,
 * label, scroll, slider, spin and tab controls on them. Mouse, focus, wheel, enable and paint
 * events enter through the Qt overrides, which pass flags and client points to the On... methods.
 * A control changes its own state, asks for a repaint through Invalidate, and reports to its owner
 * through Notify, which calls the installed handler directly. The window being painted is kept in
 * one variable that Invalidate consults. A message handle is made only when GetSafeHwnd is first
 * called.
 */
#include "platform/qt/Wnd.h"
#include "platform/qt/MouseFlags.h"

#include "platform/qt/DetachMembers.h"
#include "platform/qt/Gdi.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {

CPoint PointOf(const QMouseEvent* p)
{
    const QPoint q = p->position().toPoint();
    return CPoint(q.x(), q.y());
}


// Tabs take their text's width plus this on each side.
constexpr int s_nTabPadding = 6;

} // namespace

UINT KwMouseFlags(const QMouseEvent* p)
{
    // buttons() is the state after the event, so a release of the left button no longer carries
    // MK_LBUTTON.
    UINT n = (p->buttons() & Qt::LeftButton) ? MK_LBUTTON : 0;
    if (p->modifiers() & Qt::ShiftModifier)
        n |= MK_SHIFT;
    if (p->modifiers() & Qt::ControlModifier)
        n |= MK_CONTROL;
    return n;
}

CWnd::CWnd(QWidget* pParent, DWORD dwStyle) : QWidget(pParent), m_dwStyle(dwStyle)
{
    // Without tracking Qt sends moves only while a button is held, and OnMouseMove would miss
    // plain hovering.
    setMouseTracking(true);
}

CWnd::~CWnd()
{
    // The message target's callback holds this pointer, so the target must go with the window. No
    // handle exists if GetSafeHwnd was never called.
    if (m_hWnd != nullptr)
        DestroyWindow(m_hWnd);
}

namespace {
// Borrowed, not owned: the destructor of CWnd does not reset it, so whoever sets it must clear it
// before that window dies.
CWnd* s_pMainWnd = nullptr;
} // namespace

CWnd* AfxGetMainWnd() { return s_pMainWnd; }
void KwSetMainWnd(CWnd* pWnd) { s_pMainWnd = pWnd; }

void CWnd::PostNotify(UINT nCode)
{
    // The notice runs from the event loop, after the current handler has returned. If the window
    // dies first, the notice is dropped.
    QPointer<CWnd> pThis(this);
    QTimer::singleShot(0, this, [pThis, nCode] {
        if (pThis)
            pThis->Notify(nCode);
    });
}

HWND CWnd::GetSafeHwnd()
{
    // Made on first request and then kept; messages sent to the handle arrive in the virtual
    // WindowProc.
    if (m_hWnd == nullptr)
        m_hWnd = KwCreateMessageTarget(u"KwWnd", nullptr, [this](HWND, UINT m, WPARAM w, LPARAM l) {
            return WindowProc(m, w, l);
        });
    return m_hWnd;
}

LRESULT CWnd::WindowProc(UINT, WPARAM, LPARAM) { return 0; }
BOOL CWnd::OnCmdMsg(UINT, int, void*) { return FALSE; }
BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }
int CWnd::OnCreate() { return 0; }
void CWnd::PreSubclassWindow() {}
void CWnd::OnStyleChanged() {}
void CWnd::OnSetFocus() {}
void CWnd::OnKillFocus() {}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return FALSE; }

BOOL CWnd::Create(DWORD dwStyle, const RECT& rect, QWidget* pParent, UINT nID)
{
    CREATESTRUCT cs{dwStyle, m_dwExStyle};
    // PreCreateWindow works on a copy of the styles, so a refusal here leaves the window as it
    // was.
    if (!PreCreateWindow(cs))
        return FALSE;
    m_dwStyle = cs.style;
    m_dwExStyle = cs.dwExStyle;
    setParent(pParent);
    m_nID = static_cast<int>(nID);
    // RECT's right and bottom are exclusive: {10, 20, 110, 50} makes a window of 100 by 30.
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // By now the window has its parent, id and geometry, which OnCreate may use. A result of -1
    // ends creation before the window is shown.
    if (OnCreate() == -1)
        return FALSE;
    OnStyleChanged();
    if (dwStyle & WS_VISIBLE)
        show();
    return TRUE;
}

void CWnd::SubclassDlgItem(UINT nID, QWidget* pParent)
{
    // Qt hides a widget when its parent changes, so one that is moved here has to be shown again.
    if (pParent != nullptr && pParent != parentWidget())
        setParent(pParent);
    m_nID = static_cast<int>(nID);
    // A control taken over this way gets PreSubclassWindow instead of OnCreate, so set-up that
    // both paths need must be reachable from each.
    PreSubclassWindow();
    OnStyleChanged();
}

void CWnd::focusInEvent(QFocusEvent* p)
{
    QWidget::focusInEvent(p);
    OnSetFocus();
}

void CWnd::focusOutEvent(QFocusEvent* p)
{
    QWidget::focusOutEvent(p);
    OnKillFocus();
}

void CWnd::wheelEvent(QWheelEvent* p)
{
    const QPoint q = p->position().toPoint();
    // The delta is clamped because a plain cast to short would turn a large forward turn into a
    // backward one. An unhandled turn is ignored so that Qt offers it to the parent.
    if (!OnMouseWheel(0, static_cast<short>(std::clamp(p->angleDelta().y(), -32768, 32767)), CPoint(q.x(), q.y())))
        p->ignore();
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd)
{
    // Removal comes first, so a bit named in both masks ends up set: style 5, remove 1, add 2
    // gives 6. With no net change OnStyleChanged is not called.
    const DWORD dwNew = (m_dwStyle & ~dwRemove) | dwAdd;
    if (dwNew == m_dwStyle)
        return FALSE;
    m_dwStyle = dwNew;
    OnStyleChanged();
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd)
{
    const DWORD dwNew = (m_dwExStyle & ~dwRemove) | dwAdd;
    if (dwNew == m_dwExStyle)
        return FALSE;
    m_dwExStyle = dwNew;
    OnStyleChanged();
    return TRUE;
}

void CWnd::SetWindowText(const CString& str)
{
    m_strText = str;
    OnSetText();
}

void CWnd::OnSetText() { Invalidate(FALSE); }

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    // isEnabled() also counts the parents, so a child of a disabled window reports that it was
    // disabled.
    const BOOL bWasDisabled = isEnabled() ? FALSE : TRUE;
    setEnabled(bEnable != FALSE);
    return bWasDisabled;
}

void CWnd::SetRedraw(BOOL bRedraw) { setUpdatesEnabled(bRedraw != FALSE); }
namespace {
// The window whose paint handler runs on the GUI thread, if any.
QWidget* s_pPainting = nullptr;
} // namespace

// A paint never schedules another paint of the window it paints: the area
// it is painting now shows what it draws, and asking again would paint for
// ever.
void CWnd::Invalidate(BOOL)
{
    if (s_pPainting == this)
        return;
    update();
}
void CWnd::UpdateWindow() { repaint(); }

void CWnd::GetClientRect(RECT* prc) const
{
    // Client coordinates start at 0, and right and bottom lie one past the last pixel.
    if (prc != nullptr)
        *prc = RECT{0, 0, width(), height()};
}

void CWnd::Notify(UINT nCode)
{
    if (m_fnNotify)
        m_fnNotify(this, nCode);
}

void CWnd::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, RGB(240, 240, 240));
}

void CWnd::OnMouseMove(UINT, CPoint) {}
void CWnd::OnMouseLeave() {}
void CWnd::OnLButtonDown(UINT, CPoint) {}
void CWnd::OnLButtonUp(UINT, CPoint) {}
// Qt sends a double-click event in place of the second press. Passing it on as a press lets two
// quick clicks on a button count as two.
void CWnd::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }
void CWnd::OnEnable(BOOL) {}

void CWnd::paintEvent(QPaintEvent*)
{
    // The outer window is put back afterwards, because one window's paint can run inside another's
    // and the outer one is then still painting.
    QWidget* const pOuter = std::exchange(s_pPainting, this);
    OnPaint();
    s_pPainting = pOuter;
}
void CWnd::mouseMoveEvent(QMouseEvent* p) { OnMouseMove(KwMouseFlags(p), PointOf(p)); }

void CWnd::enterEvent(QEnterEvent* p)
{
    const QPoint q = p->position().toPoint();
    // Entering counts as a move without buttons, so hover handling starts at once instead of at
    // the next move.
    OnMouseMove(0, CPoint(q.x(), q.y()));
}

void CWnd::leaveEvent(QEvent*) { OnMouseLeave(); }

void CWnd::mousePressEvent(QMouseEvent* p)
{
    // Presses of other buttons end here: an override that does not call ignore() leaves the event
    // accepted, so the parent does not get it.
    if (p->button() == Qt::LeftButton)
        OnLButtonDown(KwMouseFlags(p), PointOf(p));
}

void CWnd::mouseReleaseEvent(QMouseEvent* p)
{
    if (p->button() == Qt::LeftButton)
        OnLButtonUp(KwMouseFlags(p), PointOf(p));
}

void CWnd::mouseDoubleClickEvent(QMouseEvent* p)
{
    if (p->button() == Qt::LeftButton)
        OnLButtonDblClk(KwMouseFlags(p), PointOf(p));
}

void CWnd::changeEvent(QEvent* p)
{
    // Qt sends this event also when the state changes through a parent, so OnEnable follows the
    // effective state.
    if (p->type() == QEvent::EnabledChange)
        OnEnable(isEnabled() ? TRUE : FALSE);
    QWidget::changeEvent(p);
}

CButton::CButton(QWidget* pParent, DWORD dwStyle) : CWnd(pParent, dwStyle)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CButton::SetCheck(int nCheck)
{
    // 0, 1 and 2 are unchecked, checked and indeterminate; a value outside is held to the nearest,
    // so 5 becomes 2.
    m_nCheck = static_cast<UINT>(std::clamp(nCheck, 0, 2));
    Invalidate(FALSE);
}

UINT CButton::GetState() const
{
    return m_nCheck | (m_bPushed ? BST_PUSHED : 0) | (hasFocus() ? BST_FOCUS : 0);
}

void CButton::SetState(BOOL bPushed)
{
    m_bPushed = bPushed != FALSE;
    Invalidate(FALSE);
}

void CButton::OnLButtonDown(UINT, CPoint)
{
    // Tracking lasts until the release. Qt keeps sending moves to the pressed widget even when the
    // pointer leaves it.
    m_bTracking = true;
    if ((GetStyle() & 0xF) != BS_GROUPBOX)
        setFocus(Qt::MouseFocusReason);
    SetState(TRUE);
}

void CButton::OnMouseMove(UINT, CPoint point)
{
    if (!m_bTracking)
        return;
    RECT rc;
    GetClientRect(&rc);
    const BOOL bIn = CRect(rc).PtInRect(point) ? TRUE : FALSE;
    // The button looks pushed only while the pointer is over it. It is redrawn when the pointer
    // crosses the edge, not on each move.
    if (bIn != (m_bPushed ? TRUE : FALSE))
        SetState(bIn);
}

void CButton::OnLButtonUp(UINT, CPoint point)
{
    if (!m_bTracking)
        return;
    m_bTracking = false;
    // The button is up again before the click is reported, and a release outside the button
    // cancels the click. Click stays last because its handler may run arbitrary code of the owner.
    SetState(FALSE);
    RECT rc;
    GetClientRect(&rc);
    if (!CRect(rc).PtInRect(point))
        return;
    Click();
}

void CButton::Click()
{
    // The check state changes before the notice, so the handler already reads the new one.
    switch (GetStyle() & 0xF) {
    case BS_AUTOCHECKBOX:
        // An indeterminate box also becomes checked here.
        SetCheck(m_nCheck == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        // Steps 0, 1, 2 and back to 0.
        SetCheck(static_cast<int>((m_nCheck + 1) % 3));
        break;
    case BS_AUTORADIOBUTTON:
        // Only this button is set here; clearing the others of its group is not done in this
        // method.
        SetCheck(BST_CHECKED);
        break;
    default:
        break;
    }
    Notify(BN_CLICKED);
}

// Space pushes the focused button and its release clicks it, as the
// mouse's left button does.
void CButton::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->key() != Qt::Key_Space || pEvent->modifiers() != Qt::NoModifier) {
        CWnd::keyPressEvent(pEvent);
        return;
    }
    if (!pEvent->isAutoRepeat())
        SetState(TRUE);
}

void CButton::keyReleaseEvent(QKeyEvent* pEvent)
{
    // While a key is held, Qt sends repeated release and press pairs. Taking those releases as
    // real ones would click again and again.
    if (pEvent->key() != Qt::Key_Space || pEvent->isAutoRepeat()) {
        CWnd::keyReleaseEvent(pEvent);
        return;
    }
    // Saved before SetState clears it. If Space went down while another control had the focus, its
    // release here clicks nothing.
    const bool bPushed = m_bPushed;
    SetState(FALSE);
    if (bPushed)
        Click();
}

void CButton::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, RGB(240, 240, 240));
    dc.SelectFont(font());
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(GetWindowText(), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

CStatic::CStatic(QWidget* pParent, DWORD dwStyle) : CWnd(pParent, dwStyle) {}

COLORREF CStatic::CtlColor(CDC*) { return RGB(240, 240, 240); }

void CStatic::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.SelectFont(font());
    const COLORREF crBrush = CtlColor(&dc);
    // A subclass returns 0xFFFFFFFF from CtlColor to keep the background unfilled; CtlColor also
    // gets the device context before the text is drawn with it.
    if (crBrush != 0xFFFFFFFF)
        dc.FillSolidRect(rc, crBrush);
    // Types above SS_RIGHT get their background but no text.
    const DWORD dwType = GetStyle() & SS_TYPEMASK;
    if (dwType > SS_RIGHT)
        return;
    const UINT nAlign = dwType == SS_CENTER ? DT_CENTER : dwType == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    dc.DrawText(GetWindowText(), &rc, nAlign | DT_WORDBREAK);
}

void CStatic::OnLButtonDown(UINT, CPoint)
{
    if (GetStyle() & SS_NOTIFY)
        Notify(STN_CLICKED);
}

void CStatic::OnLButtonDblClk(UINT, CPoint)
{
    if (GetStyle() & SS_NOTIFY)
        Notify(STN_DBLCLK);
}

CScrollBar::CScrollBar(QWidget* pParent, DWORD dwStyle) : CWnd(pParent, dwStyle) {}

BOOL CScrollBar::GetScrollInfo(SCROLLINFO* pInfo, UINT nMask) const
{
    if (pInfo == nullptr)
        return FALSE;
    // Only the fields named in nMask are written, apart from nTrackPos, which is filled
    // regardless; pInfo's own fMask is not looked at.
    if (nMask & SIF_RANGE) {
        pInfo->nMin = m_info.nMin;
        pInfo->nMax = m_info.nMax;
    }
    if (nMask & SIF_PAGE)
        pInfo->nPage = m_info.nPage;
    if (nMask & SIF_POS)
        pInfo->nPos = m_info.nPos;
    pInfo->nTrackPos = m_info.nTrackPos;
    return TRUE;
}

BOOL CScrollBar::SetScrollInfo(const SCROLLINFO* pInfo, BOOL bRedraw)
{
    if (pInfo == nullptr)
        return FALSE;
    const SCROLLINFO old = m_info;
    if (pInfo->fMask & SIF_RANGE) {
        m_info.nMin = pInfo->nMin;
        // The upper bound is raised to the lower one if needed, since std::clamp below requires
        // ordered bounds.
        m_info.nMax = std::max(pInfo->nMin, pInfo->nMax);
    }
    if (pInfo->fMask & SIF_PAGE)
        m_info.nPage = pInfo->nPage;
    if (pInfo->fMask & SIF_POS)
        m_info.nPos = pInfo->nPos;
    // Runs whatever the mask says, so a shorter range pulls the position in: 80 becomes 50 when
    // the range turns to 0 to 50.
    m_info.nPos = std::clamp(m_info.nPos, m_info.nMin, m_info.nMax);
    // Owners set their ranges while they paint; a bar that shows the same
    // must not be repainted, as Qt repaints what lies beneath it with it and
    // the owner's paint would set the range again, and again.
    const bool bChanged = old.nMin != m_info.nMin || old.nMax != m_info.nMax || old.nPage != m_info.nPage ||
                          old.nPos != m_info.nPos;
    if (bRedraw && bChanged)
        Invalidate(FALSE);
    return TRUE;
}

int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw)
{
    const int nOld = m_info.nPos;
    // Going through SetScrollInfo gives the same clamping and the same repaint only on change: 500
    // in a range of 0 to 100 is stored as 100.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
    SetScrollInfo(&si, bRedraw);
    return nOld;
}

void CScrollBar::OnLButtonDown(UINT, CPoint point)
{
    const bool bVert = (GetStyle() & SBS_VERT) != 0;
    const int nAt = bVert ? point.y : point.x;
    const int nLength = bVert ? height() : width();
    const int nArrow = GetSystemMetrics(bVert ? SM_CYVSCROLL : SM_CXHSCROLL);
    // The bar does not move itself; the owner answers the code by setting a new position. With a
    // length of 200 and arrows of 17, points 0 to 16 are a line up, 183 to 199 a line down, and
    // the rest pages up below 100 and down from there.
    if (nAt < nArrow)
        Notify(SB_LINEUP);
    else if (nAt >= nLength - nArrow)
        Notify(SB_LINEDOWN);
    else
        Notify(nAt < nLength / 2 ? SB_PAGEUP : SB_PAGEDOWN);
}

CSliderCtrl::CSliderCtrl(QWidget* pParent, DWORD dwStyle) : CWnd(pParent, dwStyle) {}

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    m_nMin = nMin;
    m_nMax = std::max(nMin, nMax);
    // The old position is pulled into the new range, which keeps the thumb on the track.
    m_nPos = std::clamp(m_nPos, m_nMin, m_nMax);
    if (bRedraw)
        Invalidate(FALSE);
}

void CSliderCtrl::SetPos(int nPos)
{
    m_nPos = std::clamp(nPos, m_nMin, m_nMax);
    Invalidate(FALSE);
}

COLORREF CSliderCtrl::CtlColor(CDC*) { return RGB(240, 240, 240); }

void CSliderCtrl::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    const COLORREF crBrush = CtlColor(&dc);
    if (crBrush != 0xFFFFFFFF)
        dc.FillSolidRect(rc, crBrush);
    const int yMid = (rc.top + rc.bottom) / 2;
    dc.FillSolidRect(rc.left + 4, yMid - 2, rc.right - rc.left - 8, 4, RGB(40, 40, 40));
    // At least 1, so an empty range does not divide by zero.
    const int nSpan = std::max(1, m_nMax - m_nMin);
    // The track leaves 4 pixels at each end. For a width of 208 and a range of 0 to 100, position
    // 25 puts the thumb's centre at 4 + 25 * 200 / 100 = 54.
    const int xThumb = rc.left + 4 + static_cast<int>(static_cast<int64_t>(m_nPos - m_nMin) * (rc.right - rc.left - 8) / nSpan);
    dc.FillSolidRect(xThumb - 3, rc.top + 2, 6, rc.bottom - rc.top - 4, dc.GetTextColor());
}

void CSliderCtrl::OnLButtonDown(UINT, CPoint point)
{
    const int nWidth = std::max(1, width() - 8);
    // The reverse of the thumb's formula in OnPaint, and the two must change together: at width
    // 208 a click at 54 gives 50 * 100 / 200 = 25. Clicks in the end margins count as the ends.
    SetPos(m_nMin + static_cast<int>(static_cast<int64_t>(std::clamp(point.x - 4, 0, nWidth)) * (m_nMax - m_nMin) / nWidth));
}

CSpinButtonCtrl::CSpinButtonCtrl(QWidget* pParent, DWORD dwStyle) : CWnd(pParent, dwStyle) {}

int CSpinButtonCtrl::SetPos32(int nPos)
{
    const int nOld = m_nPos;
    // The bounds may be given in reverse order, so they are sorted for the clamp. Neither a notice
    // nor a repaint follows from here.
    m_nPos = std::clamp(nPos, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
    return nOld;
}

void CSpinButtonCtrl::OnLButtonDown(UINT, CPoint point)
{
    const bool bHorz = (GetStyle() & UDS_HORZ) != 0;
    const bool bFirst = bHorz ? point.x < width() / 2 : point.y < height() / 2;
    // Up and left count towards the upper end, as the system control does.
    m_nDelta = (bFirst != bHorz) ? 1 : -1;
    // Sent before the position changes, so a handler that reads the position still gets the old
    // one.
    Notify(UDN_DELTAPOS);
    SetPos32(m_nPos + m_nDelta);
    Invalidate(FALSE);
}

void CSpinButtonCtrl::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, RGB(240, 240, 240));
}

CTabCtrl::CTabCtrl(QWidget* pParent, DWORD dwStyle) : CWnd(pParent, dwStyle) {}
CTabCtrl::~CTabCtrl() = default;

int CTabCtrl::InsertItem(int nItem, const CString& strText, int nImage) { return InsertItem(nItem, strText, nImage, 0); }

int CTabCtrl::InsertItem(int nItem, const CString& strText, int nImage, LPARAM lParam)
{
    // A position past the end appends.
    nItem = std::clamp(nItem, 0, GetItemCount());
    m_items.insert(m_items.begin() + nItem, CItem{strText, nImage, lParam});
    // The first tab becomes the selected one. Later, a tab inserted at or before the selected one
    // moves the index along, so the same tab stays selected: with 1 selected, an insert at 0 makes
    // it 2.
    if (m_nCurSel < 0)
        m_nCurSel = 0;
    else if (nItem <= m_nCurSel && GetItemCount() > 1)
        ++m_nCurSel;
    Layout();
    return nItem;
}

BOOL CTabCtrl::GetItemRect(int nItem, RECT* prc) const
{
    if (prc == nullptr || nItem < 0 || nItem >= static_cast<int>(m_rects.size()))
        return FALSE;
    *prc = m_rects[static_cast<size_t>(nItem)];
    return TRUE;
}

BOOL CTabCtrl::DeleteAllItems()
{
    m_items.clear();
    m_nCurSel = -1;
    m_nFirst = 0;
    // Layout takes the first visible tab from the arrows, so their position has to be reset as
    // well.
    if (m_pArrows != nullptr)
        m_pArrows->SetPos32(0);
    Layout();
    return TRUE;
}

BOOL CTabCtrl::GetItemData(int nItem, LPARAM& lParam) const
{
    if (nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    lParam = m_items[static_cast<size_t>(nItem)].lParam;
    return TRUE;
}

void CTabCtrl::AdjustRect(BOOL bLarger, RECT* prc) const
{
    if (prc == nullptr)
        return;
    // The row of tabs, then a two-pixel border round the display area.
    const int nRow = QFontMetrics(font()).height() + 6 + 2;
    // bLarger turns a display area into the window round it, otherwise the reverse. With a font 14
    // high the row is 22, and {0, 0, 200, 100} shrinks to {2, 24, 198, 98}.
    const int nSign = bLarger ? -1 : 1;
    prc->left += nSign * 2;
    prc->top += nSign * (nRow + 2);
    prc->right -= nSign * 2;
    prc->bottom -= nSign * 2;
    // A window smaller than the tabs and border yields an empty area rather than an inverted one.
    if (!bLarger) {
        prc->right = std::max(prc->right, prc->left);
        prc->bottom = std::max(prc->bottom, prc->top);
    }
}

CString CTabCtrl::GetItemText(int nItem) const
{
    return (nItem >= 0 && nItem < GetItemCount()) ? m_items[static_cast<size_t>(nItem)].strText : CString();
}

BOOL CTabCtrl::SetItemText(int nItem, const CString& strText)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    m_items[static_cast<size_t>(nItem)].strText = strText;
    Layout();
    update();
    return TRUE;
}

int CTabCtrl::GetItemImage(int nItem) const
{
    return (nItem >= 0 && nItem < GetItemCount()) ? m_items[static_cast<size_t>(nItem)].nImage : -1;
}

int CTabCtrl::SetCurSel(int nItem)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return -1;
    const int nOld = m_nCurSel;
    m_nCurSel = nItem;
    // No notice is sent from here; a selection by mouse sends it from OnLButtonDown.
    Invalidate(FALSE);
    return nOld;
}

void CTabCtrl::Layout()
{
    const QFontMetrics fm(font());
    const int nHeight = std::max(fm.height(), m_pImageList ? m_pImageList->nHeight : 0) + 6;
    // The rectangles are rebuilt from scratch, one per item, first as if nothing were scrolled.
    // Painting and hit testing index them by item, so a change to the items needs a Layout before
    // either.
    m_rects.assign(m_items.size(), CRect());
    int x = 2;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const QString text = QString::fromUtf16(m_items[i].strText.GetString(), m_items[i].strText.GetLength());
        // A text 40 pixels wide makes a tab of 40 + 2 * 6 = 52, and a 16-pixel image adds 17.
        int w = fm.horizontalAdvance(text) + 2 * s_nTabPadding;
        if (m_pImageList != nullptr)
            w += m_pImageList->nWidth + 1;
        m_rects[i] = CRect(x, 2, x + w, 2 + nHeight);
        x += w;
    }
    const bool bOverflow = x > width() - 2 && !m_items.empty();
    // The arrows are made at the first overflow and then kept, only hidden while the tabs fit.
    if (bOverflow && m_pArrows == nullptr) {
        m_pArrows = MakeArrows();
        m_pArrows->setParent(this);
        m_pArrows->SetDlgCtrlID(1);
        m_pArrows->ModifyStyle(0, UDS_HORZ);
        // The handler runs before the arrows take their new position, so it only asks for a
        // repaint; OnPaint reads the position later.
        m_pArrows->SetNotifyHandler([this](CWnd*, UINT) {
            QWidget::update();
        });
    }
    if (m_pArrows != nullptr) {
        m_pArrows->setGeometry(width() - 2 * nHeight, 2, 2 * nHeight, nHeight);
        m_pArrows->setVisible(bOverflow);
        m_pArrows->SetRange32(0, std::max(0, GetItemCount() - 1));
        m_nFirst = bOverflow ? std::clamp(m_pArrows->GetPos32(), 0, std::max(0, GetItemCount() - 1)) : 0;
    }
    if (m_nFirst > 0) {
        // Shifts the row left until the first visible tab starts at 2: if its left edge is 120,
        // the rectangles move by 118 and earlier tabs fall outside the window.
        const int dx = m_rects[static_cast<size_t>(m_nFirst)].left - 2;
        for (CRect& r : m_rects)
            r.OffsetRect(-dx, 0);
    }
    Invalidate(FALSE);
}

CSpinButtonCtrl* CTabCtrl::MakeArrows() { return new CSpinButtonCtrl(this); }

void CTabCtrl::OnLButtonDown(UINT, CPoint point)
{
    for (size_t i = 0; i < m_rects.size(); ++i) {
        if (m_rects[i].PtInRect(point)) {
            // Selected before the notice, so the handler reads the new index. Clicking the tab
            // already selected sends the notice too. The return follows at once because the
            // handler may change the tabs this loop walks.
            SetCurSel(static_cast<int>(i));
            Notify(static_cast<UINT>(-551));   // TCN_SELCHANGE
            return;
        }
    }
}

void CTabCtrl::OnPaint()
{
    // Picks up a move of the arrows since the last layout, before anything is drawn. The
    // Invalidate inside Layout does nothing here, as this window is the one being painted.
    if (m_pArrows != nullptr && m_pArrows->isVisible()) {
        const int nFirst = std::clamp(m_pArrows->GetPos32(), 0, std::max(0, GetItemCount() - 1));
        if (nFirst != m_nFirst)
            Layout();
    }
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, RGB(240, 240, 240));
    dc.SelectFont(font());
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < GetItemCount(); ++i) {
        RECT ri = m_rects[static_cast<size_t>(i)];
        dc.DrawText(GetItemText(i), &ri, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void CTabCtrl::resizeEvent(QResizeEvent*) { Layout(); }

void KwDetachMembers(QWidget* pParent, const QList<QWidget*>& members)
{
    // An empty list means the direct children. Qt deletes a widget's children with it, so those
    // detached here are no longer deleted by their parent.
    const QList<QWidget*> widgets = members.isEmpty() && pParent != nullptr
                                        ? pParent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)
                                        : members;
    QWidget* pHolder = pParent != nullptr ? pParent->parentWidget() : nullptr;
    // setParent with one argument resets the window flags, so they are saved here and given back
    // when the parent returns to its holder.
    const Qt::WindowFlags flags = pParent != nullptr ? pParent->windowFlags() : Qt::WindowFlags();
    if (pHolder != nullptr) pParent->setParent(nullptr);
    for (QWidget* p : widgets)
        if (p != nullptr) p->setParent(nullptr);
    if (pHolder != nullptr) pParent->setParent(pHolder, flags);
}
