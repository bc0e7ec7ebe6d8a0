/*
 * Builds a tab page's controls from a table and keeps them in step with its CQvsPageModel. A
 * button click runs one fixed round: the operator's checks and texts go into the model, OnCommand
 * applies the page's rule, and ApplyModel writes the resulting states back to the controls. The
 * page paints its own background and frames in the engine's colours. Left presses on the page or
 * its controls end in OnPagePress, and Enter and Escape are swallowed at both places.
 */
#include "programme/editors/QvsTabPage.h"

#include "platform/qt/Gdi.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWStatic.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/editors/QvsPageModel.h"

#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

constexpr DWORD SS_CENTERIMAGE = 0x200;

// Matches both Return and the keypad's Enter, on key presses only; releases pass through.
bool IsEnterOrEscape(const QEvent* pEvent)
{
    if (pEvent->type() != QEvent::KeyPress) return false;
    const int nKey = static_cast<const QKeyEvent*>(pEvent)->key();
    return nKey == Qt::Key_Escape || nKey == Qt::Key_Return || nKey == Qt::Key_Enter;
}

} // namespace

CQvsTabPage::CQvsTabPage(UINT nIDTemplate, CSize sizeDlu, const std::vector<QVS_PAGE_ITEM>& items)
    : CDialogEx(nIDTemplate, sizeDlu, u"MS Shell Dlg", 9, nullptr), m_itemTable(items)
{
}

CQvsTabPage::~CQvsTabPage() = default;

// The engine is reached through the model, so with either missing the colours below fall back to
// fixed values.
CQvsScSelectInit* CQvsTabPage::Engine() const { return m_pModel != nullptr ? m_pModel->m_pEngine : nullptr; }

COLORREF CQvsTabPage::PanelColour() const { return Engine() != nullptr ? Engine()->GetColor(2) : 0x555555; }

COLORREF CQvsTabPage::FrameColour() const { return Engine() != nullptr ? Engine()->GetColor(1) : 0xFFFFFF; }

BOOL CQvsTabPage::Create(QWidget* pOwner)
{
    // A child of the owner's face, not a window of its own.
    setParent(pOwner, Qt::Widget);
    hide();
    if (!CreateDlg(pOwner)) {
        DestroyWindow();
        return FALSE;
    }
    hide();
    return TRUE;
}

void CQvsTabPage::MakeItems()
{
    // A second pass would append another set of controls under the same ids, of which GetDlgItem
    // would find only the first.
    if (m_bMade) return;
    m_bMade = true;
    for (const QVS_PAGE_ITEM& item : m_itemTable) {
        std::unique_ptr<CWnd> pWnd;
        switch (item.nKind) {
        case QVS_PAGE_ITEM::kButton: {
            auto p = std::make_unique<CKWButton>(this);
            p->m_nStyle = item.nStyle;
            p->m_strText = item.pszText != nullptr ? item.pszText : u"";
            const int nID = item.nID;
            // The id is captured by value because the handler outlives the loop. Reading back must
            // come first: otherwise OnCommand would work on old texts and checks, and ApplyModel
            // would overwrite what the operator just typed.
            p->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
                if (nCode != BN_CLICKED) return;
                ReadBackModel();
                OnCommand(nID);
                ApplyModel();
                Invalidate(TRUE);
            });
            pWnd = std::move(p);
            break;
        }
        case QVS_PAGE_ITEM::kEdit: {
            auto p = std::make_unique<CKWEdit>(this);
            if (Engine() != nullptr && m_bEngineEditFont) p->setFont(Engine()->GetFont(0));
            // Key presses go to the inner field that has the focus, so it needs the filter as well
            // as the outer control, which gets it below.
            if (QWidget* pField = p->GetField()) pField->installEventFilter(this);
            pWnd = std::move(p);
            break;
        }
        case QVS_PAGE_ITEM::kLabel: {
            auto p = std::make_unique<KWStatic>(this);
            p->m_nFontSize = 90;
            p->m_crTop = p->m_crBottom = PanelColour();
            p->m_nFormat = 0;
            pWnd = std::move(p);
            break;
        }
        case QVS_PAGE_ITEM::kGroup:
            pWnd = std::make_unique<CButton>(this, BS_GROUPBOX);
            break;
        }
        pWnd->SetDlgCtrlID(item.nID);
        if (item.pszText != nullptr) pWnd->SetWindowText(CString(item.pszText));
        // The table holds position and size, the RECT holds edges: x 10 with cx 50 gives right 60.
        PlaceItem(pWnd.get(), RECT{item.x, item.y, item.x + item.cx, item.y + item.cy});
        pWnd->installEventFilter(this);
        pWnd->show();
        // The group box itself stays hidden; its text appears in a separate caption label.
        if (item.nKind == QVS_PAGE_ITEM::kGroup) {
            pWnd->hide();
            MakeCaption(item);
        }
        m_items.push_back(std::move(pWnd));
    }
}

void CQvsTabPage::MakeCaption(const QVS_PAGE_ITEM& group)
{
    // The caption sits on the group's top edge, as wide as its text needs.
    RECT rc{group.x + 4, group.y - 2, group.x + group.cx - 4, group.y + 10};
    // Up to here the strip is in dialog units: a group at 10,20 with cx 100 gives 14 to 106 across
    // and 18 to 30 down.
    MapDialogRect(&rc);
    auto p = std::make_unique<KWStatic>();
    p->m_nFontSize = 100;
    p->m_crTop = p->m_crBottom = PanelColour();
    const CString strText = group.pszText != nullptr ? CString(group.pszText) : CString();
    p->Create(strText, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, rc, this, static_cast<UINT>(group.nCaptionID));
    p->SetDlgCtrlID(group.nCaptionID);
    p->setGeometry(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    p->show();
    m_captions.push_back(std::move(p));
}

BOOL CQvsTabPage::OnInitDialog()
{
    MakeItems();
    return OnInitPage();
}

void CQvsTabPage::OnDestroy() { m_captions.clear(); }

// Only the captions are freed here; the page object and the controls in m_items live on, hidden.
void CQvsTabPage::DestroyWindow()
{
    OnDestroy();
    hide();
}

// Items are searched before captions, so an item wins a shared id. The page keeps ownership, and a
// caption's pointer ends with OnDestroy.
CWnd* CQvsTabPage::GetDlgItem(int nID) const
{
    for (const auto& p : m_items)
        if (p->GetDlgCtrlID() == nID) return p.get();
    for (const auto& p : m_captions)
        if (p->GetDlgCtrlID() == nID) return p.get();
    return nullptr;
}

// These three give null both for an unknown id and for a control of another kind.
CKWButton* CQvsTabPage::GetButton(int nID) const { return dynamic_cast<CKWButton*>(GetDlgItem(nID)); }
CKWEdit* CQvsTabPage::GetEdit(int nID) const { return dynamic_cast<CKWEdit*>(GetDlgItem(nID)); }
KWStatic* CQvsTabPage::GetLabel(int nID) const { return dynamic_cast<KWStatic*>(GetDlgItem(nID)); }

void CQvsTabPage::ApplyModel()
{
    if (m_pModel == nullptr) return;
    // Only controls with a model entry are touched. An entry carries all states at once, so a rule
    // that first touches a button or label must set its text too: the empty default would replace
    // the text from the table.
    for (const auto& [nID, state] : m_pModel->GetCtrls()) {
        CWnd* pWnd = GetDlgItem(nID);
        if (pWnd == nullptr) continue;
        if (auto* pButton = dynamic_cast<CKWButton*>(pWnd)) {
            pButton->m_bChecked = state.bChecked;
            // m_schemes remembers the scheme last set, so SetColorType runs only the first time
            // and on a change.
            if (const auto it = m_schemes.find(nID); it == m_schemes.end() || it->second != state.nScheme) {
                pButton->SetColorType(state.nScheme);
                m_schemes[nID] = state.nScheme;
            }
            pButton->m_nOverlay = state.bShaded ? 1 : 0;
            if (pButton->m_strText != state.strText) {
                pButton->m_strText = state.strText;
                pButton->SetWindowText(state.strText);
            }
            // State 3 stands for disabled here. The call is made when either the widget's flag or
            // this state disagrees with the model, as when the widget is enabled but the state is
            // still 3.
            if (pButton->isEnabled() != state.bEnabled || (pButton->m_nState == 3) == state.bEnabled)
                pButton->EnableButton(state.bEnabled);
            pButton->Invalidate();
        } else if (auto* pEdit = dynamic_cast<CKWEdit*>(pWnd)) {
            if (pEdit->GetWindowText() != state.strText) pEdit->SetWindowText(state.strText);
            pEdit->m_bLightLook = state.bEditable;
            pEdit->EnableWindow(state.bEnabled ? TRUE : FALSE);
            pEdit->Invalidate();
        } else if (auto* pLabel = dynamic_cast<KWStatic*>(pWnd)) {
            if (pLabel->m_strText != state.strText) {
                pLabel->m_strText = state.strText;
                pLabel->SetWindowText(state.strText);
            }
            pLabel->EnableWindow(state.bEnabled ? TRUE : FALSE);
        }
        // This applies to every kind, so a group box given an entry becomes visible unless its
        // bShown is false.
        pWnd->setVisible(state.bShown);
    }
}

void CQvsTabPage::ReadBackModel()
{
    if (m_pModel == nullptr) return;
    for (const auto& p : m_items) {
        const int nID = p->GetDlgCtrlID();
        if (auto* pButton = dynamic_cast<CKWButton*>(p.get())) {
            // Buttons of style 0 carry no check, so the model's value for them is left alone.
            // Shown, enabled and shaded states travel only from model to window.
            if (pButton->m_nStyle != 0) m_pModel->Check(nID, pButton->m_bChecked);
        } else if (auto* pEdit = dynamic_cast<CKWEdit*>(p.get())) {
            // This makes an entry for every edit, so from the first read-back on ApplyModel drives
            // them all.
            m_pModel->SetText(nID, pEdit->GetWindowText());
        }
    }
}

void CQvsTabPage::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, PanelColour());
    const COLORREF cr = FrameColour();
    for (CRect f : FrameRects()) {
        // An owner that gives the page less height than its template (the
        // date-broadcast dialog) cuts a frame: it closes at the page's
        // bottom rather than running off it.
        if (f.bottom > rc.bottom) f.bottom = rc.bottom;
        // Two edges of 2 pixels need a height of 4. This also drops a frame lying wholly below the
        // page: top 300 with the bottom cut to 280 gives -20.
        if (f.Height() < 4) continue;
        dc.FillSolidRect(f.left, f.top, f.Width(), 2, cr);
        dc.FillSolidRect(f.left, f.bottom - 2, f.Width(), 2, cr);
        dc.FillSolidRect(f.left, f.top, 2, f.Height(), cr);
        dc.FillSolidRect(f.right - 2, f.top, 2, f.Height(), cr);
    }
}

// Enter and Escape would end the owner's dialog; on a page they do nothing.
bool CQvsTabPage::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (IsEnterOrEscape(pEvent)) return true;
    // The press is only noted; the event still goes on to its control.
    if (pEvent->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(pEvent)->button() == Qt::LeftButton)
        OnPagePress();
    return CDialogEx::eventFilter(pObject, pEvent);
}

void CQvsTabPage::OnLButtonDown(UINT nFlags, CPoint point)
{
    OnPagePress();
    CDialogEx::OnLButtonDown(nFlags, point);
}

void CQvsTabPage::keyPressEvent(QKeyEvent* pEvent)
{
    if (IsEnterOrEscape(pEvent)) {
        // Accepting the event keeps Qt from passing it on to the parent widget.
        pEvent->accept();
        return;
    }
    CDialogEx::keyPressEvent(pEvent);
}
