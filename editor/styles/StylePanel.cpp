/*
 * Builds a framed child dialog whose controls sit in an inner client widget. A resize insets that
 * widget by the border width and then calls the virtual RecalcLayout, where a derived panel places
 * its controls. The dialog itself paints the frame strips; the client widget fills the rest,
 * asking the panel for its colour through a back pointer that the destructor cuts. Key messages
 * pass through PreTranslateMessage, which decides whether the panel, the frame or the focused
 * control gets them.
 */
#include "editor/styles/StylePanel.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

#include "editor/controls/LayoutUnits.h"
#include "platform/KeyState.h"
#include "platform/qt/DocView.h"

namespace {

constexpr COLORREF s_crFrame = RGB(20, 20, 20);
constexpr COLORREF s_crTitle = RGB(60, 60, 60);
constexpr COLORREF s_crTitleSelected = RGB(50, 110, 180);
constexpr UINT s_nVkEscape = 27;

} // namespace

// Paints the panel's background under its controls.
class CStylePanel::CClientArea : public QWidget {
public:
    explicit CClientArea(CStylePanel* pPanel) : QWidget(pPanel), m_pPanel(pPanel) {}
    void Detach() { m_pPanel = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_pPanel == nullptr) return;
        QPainter painter(this);
        const COLORREF cr = m_pPanel->GetBackColor();
        painter.fillRect(rect(), QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)));
    }

private:
    CStylePanel* m_pPanel;
};

CStyleMetrics GetStyleMetrics()
{
    // Filled by position, so the order must follow the struct's members W, H, gx, gy, mx, b. The
    // result is a copy; a later change of the globals needs a new call.
    return {g_nCellWidth, g_nRowHeight, g_nGapX, g_nGapY, g_nMarginX, g_nBorderX};
}

CStylePanel::CStylePanel(UINT nIDTemplate, CSize sizeDlu, UINT nTitleID, const char16_t* pszTitle,
                         IStyleEditorHost* pHost, QWidget* pParent)
    : CDialogEx(nIDTemplate, sizeDlu, u"Meiryo UI", 9, pParent),
      m_stTitle(nullptr, SS_LEFT | SS_NOTIFY),
      m_pHost(pHost),
      m_pClient(new CClientArea(this))
{
    // The title is declared before m_pClient and so is built first, without a parent; it can join
    // the client area only here. As a member it is destroyed before the widget base deletes the
    // client area, and it leaves its parent then, so it is not deleted twice.
    m_stTitle.setParent(m_pClient);
    m_stTitle.SetDlgCtrlID(static_cast<int>(nTitleID));
    m_stTitle.setFont(font());
    m_stTitle.m_crBack = s_crTitle;
    m_stTitle.m_nDrawFrame = 1;
    if (pszTitle != nullptr) m_stTitle.SetWindowText(pszTitle);
    m_stTitle.setVisible(nTitleID != 0);
    // The virtual call is resolved at the click, so a derived panel's OnTitleClicked is reached
    // although the handler is set in the base constructor.
    m_stTitle.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == STN_CLICKED) OnTitleClicked();
    });
    m_pClient->show();
}

CStylePanel::~CStylePanel()
{
    // The client area outlives the panel's own part while the widget base
    // deletes its children; a hover repaint in that teardown must not ask
    // a half-gone panel for its colour.
    static_cast<CClientArea*>(m_pClient)->Detach();
}

IStyleEditorHost* CStylePanel::GetHost() const
{
    if (m_pHost != nullptr) return m_pHost;
    for (QWidget* p = parentWidget(); p != nullptr; p = p->parentWidget())
        if (auto* pHost = dynamic_cast<IStyleEditorHost*>(p)) return pHost;
    return nullptr;
}

BOOL CStylePanel::OnInitDialog()
{
    // A dialog keeps its window flag even with a parent, and would float as a window of its own.
    // The flag is dropped before the base initialises the dialog.
    if (parentWidget() != nullptr && isWindow()) setWindowFlags(Qt::Widget);
    return CDialogEx::OnInitDialog();
}

int CStylePanel::GetClientWidth() const { return m_pClient->width(); }

CWnd* CStylePanel::GetDlgItem(int nID) const
{
    // CWnd has no meta-object of its own, so a typed child search would
    // hand back every widget (a field's inner line edit among them).
    for (QWidget* pChild : m_pClient->findChildren<QWidget*>())
        if (auto* pWnd = dynamic_cast<CWnd*>(pChild); pWnd != nullptr && pWnd->GetDlgCtrlID() == nID) return pWnd;
    return nullptr;
}

COLORREF CStylePanel::GetBackColor() const { return IsEmptyPanel() ? RGB(70, 70, 70) : RGB(85, 85, 85); }

void CStylePanel::SetTitleSelected(BOOL bSelected)
{
    // Any nonzero value becomes TRUE first, so that 2 compares equal to a stored TRUE and causes
    // no repaint.
    bSelected = bSelected ? TRUE : FALSE;
    if (bSelected == m_bTitleSelected) return;
    m_bTitleSelected = bSelected;
    m_stTitle.m_crBack = bSelected ? s_crTitleSelected : s_crTitle;
    m_stTitle.Invalidate();
}

int CStylePanel::GetFocusedControlID() const
{
    // Climbs from the focused widget, so a field's inner line edit, which has no id, reports the
    // id of the field around it.
    for (QWidget* p = QApplication::focusWidget(); p != nullptr && p != m_pClient; p = p->parentWidget())
        if (auto* pWnd = dynamic_cast<CWnd*>(p); pWnd != nullptr && pWnd->GetDlgCtrlID() != 0) return pWnd->GetDlgCtrlID();
    return 0;
}

void CStylePanel::MoveControl(QWidget* pWnd, int x, int y, int cx, int cy)
{
    if (pWnd == nullptr) return;
    pWnd->setGeometry(x, y, cx, cy);
    pWnd->update();
}

BOOL CStylePanel::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg == nullptr || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN)) return FALSE;
    const auto nKey = static_cast<UINT>(pMsg->wParam);
    if (pMsg->message == WM_KEYDOWN && nKey == KW_VK_RETURN) return TRUE;
    // Delete skips the frame's accelerators, so none of them can take it from the field being
    // edited.
    if (pMsg->message == WM_KEYDOWN && nKey == KW_VK_DELETE) return KW_KEY_TO_CONTROL;
    const int nOffered = KwOfferKeyToFrame(nKey);
    // On a negative answer Escape ends here and other keys go to the control. Zero also passes the
    // key on; a positive answer means the frame used it.
    if (nOffered < 0) return nKey == s_nVkEscape ? TRUE : KW_KEY_TO_CONTROL;
    return nOffered ? TRUE : KW_KEY_TO_CONTROL;
}

void CStylePanel::OnPaint()
{
    // The non-client frame; the client area paints the rest.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // At least one pixel, so the frame survives a zero border width. resizeEvent computes the same
    // inset; the two must agree, or the client area covers the frame or leaves a gap.
    const int b = std::max(1, g_nBorderX);
    dc.FillSolidRect(rc.left, rc.top, rc.Width(), b, s_crFrame);
    dc.FillSolidRect(rc.left, rc.bottom - b, rc.Width(), b, s_crFrame);
    dc.FillSolidRect(rc.left, rc.top, b, rc.Height(), s_crFrame);
    dc.FillSolidRect(rc.right - b, rc.top, b, rc.Height(), s_crFrame);
}

void CStylePanel::resizeEvent(QResizeEvent* pEvent)
{
    CDialogEx::resizeEvent(pEvent);
    const int b = std::max(1, g_nBorderX);
    // With a border of 1, a 300 by 100 panel gets a 298 by 98 client area at (1, 1). A panel
    // smaller than its two borders gets size 0, not a negative one.
    m_pClient->setGeometry(b, b, std::max(0, width() - 2 * b), std::max(0, height() - 2 * b));
    // Comes after the client area has its new size, because layouts read GetClientWidth.
    RecalcLayout();
}
