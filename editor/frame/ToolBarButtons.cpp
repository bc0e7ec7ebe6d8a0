/*
 * Builds the combo, font, undo, redo and menu buttons of the tool bars and turns input on them
 * into frame commands. A combo button holds the items, current index and text itself; CreateWidget
 * copies them into a new combo box, and SelectItem and SetText then change both sides together.
 * Keys, wheel and list choices update the button first and post WM_COMMAND afterwards, so the
 * button already has the new value when the frame handles it. The undo and redo pop-up passes
 * mouse moves and releases from its list to its bar, which marks rows, counts them and calls the
 * active document. RegisterToolBarButtonClasses has to run before a bar with these buttons is
 * restored.
 */
#include "editor/frame/ToolBarButtons.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QToolBar>
#include <QGridLayout>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/KwFontTree.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/controls/QtStrings.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/MainFrame.h"
#include "platform/MessageTarget.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Resources.h"

namespace {

// Windows virtual-key codes; eventFilter translates Qt's arrow keys into them, so PreTranslateKey
// sees no Qt values.
constexpr UINT VK_UP = 38;
constexpr UINT VK_DOWN = 40;
constexpr UINT ID_FONT_COMBO = 35328;
constexpr UINT IDS_UNDO_COUNT = 17161;
constexpr UINT IDS_REDO_COUNT = 17162;
constexpr DWORD s_dwMultipleSel = 0x0008;
constexpr DWORD s_dwNoIntegralHeight = 0x0100;
// Size before scaling; sizeHint multiplies it by the screen scale factors.
constexpr int s_nDoListWidth = 300;
constexpr int s_nDoListHeight = 471;

QColor Colour(COLORREF cr) { return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }

}  // namespace

// ---- Combo box edit ----

BOOL CToolBarComboBoxEdit::PreTranslateKey(UINT nVirtKey, BOOL bAlt, BOOL bCtrl)
{
    if ((nVirtKey != VK_UP && nVirtKey != VK_DOWN) || bAlt || bCtrl) return FALSE;
    CCptDrawComboBox* pCombo = m_pButton->GetComboBox();
    // While the list is open the arrows belong to it, so they are passed on untouched.
    if (pCombo != nullptr && pCombo->GetDroppedState()) return FALSE;
    const int nCur = m_pButton->GetCurSel();
    const int nNew = nCur + (nVirtKey == VK_UP ? -1 : 1);
    // At either end, or with no current item, nothing changes and no command is posted, yet the
    // key is still consumed. With 5 items and item 4 current, Down gives 5 and fails the last
    // test; with nCur -1 the first test stops Down from choosing item 0.
    if (nCur >= 0 && nNew >= 0 && nNew < m_pButton->GetCount()) {
        m_pButton->SelectItem(nNew);
        m_pButton->PostCommand();
    }
    return TRUE;
}

// Unlike the arrows, the wheel clamps: from no current item (-1) either direction lands on item 0,
// and at an end the same item is selected and its command posted again. FALSE lets eventFilter
// pass the event on to the widget.
BOOL CToolBarComboBoxEdit::PreTranslateWheel(short zDelta)
{
    const int nCount = m_pButton->GetCount();
    if (nCount <= 0) return FALSE;
    const int nNew = std::clamp(m_pButton->GetCurSel() + (zDelta > 0 ? -1 : 1), 0, nCount - 1);
    m_pButton->SelectItem(nNew);
    m_pButton->PostCommand();
    return FALSE;
}

// Installed on both the combo box and its edit field, so pWatched tells which of the two got the
// event. Returning true ends the event here; everything else goes on to the widget.
bool CToolBarComboBoxEdit::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress) {
        auto* p = static_cast<QKeyEvent*>(pEvent);
        const UINT nVirtKey = p->key() == Qt::Key_Up ? VK_UP : p->key() == Qt::Key_Down ? VK_DOWN : 0;
        if (nVirtKey != 0 &&
            PreTranslateKey(nVirtKey, (p->modifiers() & Qt::AltModifier) != 0, (p->modifiers() & Qt::ControlModifier) != 0))
            return true;
        // A value typed into the box is applied by Enter, as a choice from
        // its list is.
        if ((p->key() == Qt::Key_Return || p->key() == Qt::Key_Enter) && pWatched == m_pButton->GetEditField()) {
            // With the list open, Enter is left to the combo box. With it closed, SetText also
            // looks the typed text up among the items, so typing an item's exact text makes that
            // item current before the command is posted.
            CCptDrawComboBox* pCombo = m_pButton->GetComboBox();
            if (pCombo == nullptr || !pCombo->GetDroppedState()) {
                const QString str = m_pButton->GetEditField()->text();
                m_pButton->SetText(CString(std::u16string(reinterpret_cast<const char16_t*>(str.utf16()), size_t(str.size())).c_str()));
                m_pButton->PostCommand();
                return true;
            }
        }
    } else if (pEvent->type() == QEvent::Wheel) {
        auto* p = static_cast<QWheelEvent*>(pEvent);
        // A purely horizontal scroll has a vertical delta of 0 and is ignored. The clamp keeps the
        // sign through the cast to short: 40000 becomes 32767 instead of wrapping to a negative
        // value, which would reverse the step.
        const int nDelta = p->angleDelta().y();
        if (nDelta != 0 && PreTranslateWheel(static_cast<short>(std::clamp(nDelta, -32768, 32767)))) return true;
    }
    return QObject::eventFilter(pWatched, pEvent);
}

// ---- Combo box button ----

CToolBarComboBoxButton::CToolBarComboBoxButton(UINT nID, int iImage, DWORD dwStyle, int nWidth)
    : CMFCToolBarButton(nID, iImage), m_dwStyle(dwStyle), m_nWidth(nWidth)
{
}

CToolBarComboBoxButton::~CToolBarComboBoxButton() = default;

// Copies the contents but not m_pCombo or m_pBar: a clone has no widget until its own CreateWidget
// runs. The id, image, style and width come through the constructor in Clone, so a new data member
// has to be added in one of the two places.
void CToolBarComboBoxButton::CopyData(const CToolBarComboBoxButton& from)
{
    m_strText = from.m_strText;
    m_nStyle = from.m_nStyle;
    m_nDropHeight = from.m_nDropHeight;
    m_items = from.m_items;
    m_nCurSel = from.m_nCurSel;
    m_strEdit = from.m_strEdit;
}

CMFCToolBarButton* CToolBarComboBoxButton::Clone() const
{
    auto* p = new CToolBarComboBoxButton(m_nID, m_iImage, m_dwStyle, m_nWidth);
    p->CopyData(*this);
    return p;
}

// Measures a button that is never shown, given the bar's icon size and style, so that the combo
// box lines up with its neighbours. When pBar is not a QToolBar, Qt's default size and style are
// used.
int CToolBarComboBoxButton::BarButtonHeight(QWidget* pBar)
{
    auto* pToolBar = qobject_cast<QToolBar*>(pBar);
    QToolButton probe;
    probe.setText(QStringLiteral("M"));
    if (pToolBar != nullptr) {
        probe.setIconSize(pToolBar->iconSize());
        probe.setToolButtonStyle(pToolBar->toolButtonStyle());
    }
    return probe.sizeHint().height();
}

CCptDrawComboBox* CToolBarComboBoxButton::CreateCombo(QWidget* pParent)
{
    return new CCptDrawComboBox(pParent, m_dwStyle);
}

CToolBarComboBoxEdit* CToolBarComboBoxButton::CreateEdit(CCptDrawComboBox* pCombo)
{
    return new CToolBarComboBoxEdit(this, pCombo);
}

// Fills the new box from the button's own data, then attaches the event filter and last the notify
// handler, so nothing done while filling can come back as a user's choice. CreateCombo and
// CreateEdit are the steps a derived button replaces.
QWidget* CToolBarComboBoxButton::CreateWidget(QWidget* pParent)
{
    // Null when the parent is not a CMFCToolBar; the box then still shows its values, but
    // PostCommand sends nothing.
    m_pBar = dynamic_cast<CMFCToolBar*>(pParent);
    CCptDrawComboBox* pCombo = CreateCombo(pParent);
    if (pCombo == nullptr) return nullptr;
    m_pCombo = pCombo;
    pCombo->SetDlgCtrlID(static_cast<int>(m_nID));
    pCombo->setFixedWidth(m_nWidth);
    pCombo->setFixedHeight(BarButtonHeight(pParent));
    for (const CString& str : m_items) pCombo->AddString(str);
    if (m_nCurSel >= 0) pCombo->SetCurSel(m_nCurSel);
    pCombo->SetWindowText(m_strEdit);
    if (QLineEdit* pEdit = pCombo->GetEditField()) pEdit->setText(ToQString(m_strEdit));
    // CreateEdit gives the filter the combo box as its QObject parent, so the filter is deleted
    // with the box and needs no owner here.
    CToolBarComboBoxEdit* pFilter = CreateEdit(pCombo);
    pCombo->installEventFilter(pFilter);
    if (QLineEdit* pEdit = pCombo->GetEditField()) pEdit->installEventFilter(pFilter);
    // A choice from the list is applied as an arrow step is.
    pCombo->SetNotifyHandler([this](CWnd* pWnd, UINT nCode) {
        auto* pFrom = static_cast<CCptDrawComboBox*>(pWnd);
        // m_pCombo names the latest box made; a notification from an earlier one still alive is
        // dropped.
        if (nCode != CBN_SELCHANGE || pFrom != m_pCombo) return;
        SelectItem(pFrom->GetCurSel());
        PostCommand();
    });
    return pCombo;
}

int CToolBarComboBoxButton::AddItem(const CString& str)
{
    m_items.push_back(str);
    if (m_pCombo != nullptr) m_pCombo->AddString(str);
    return GetCount() - 1;
}

// Only the items and the current index are reset. m_strEdit stays, so GetText still returns the
// old text until SelectItem or SetText replaces it.
void CToolBarComboBoxButton::RemoveAllItems()
{
    m_items.clear();
    m_nCurSel = -1;
    if (m_pCombo != nullptr) m_pCombo->ResetContent();
}

CString CToolBarComboBoxButton::GetItem(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_items[static_cast<size_t>(nIndex)] : CString();
}

// Changes the value without telling the frame, so code can set it freely; the input paths call
// PostCommand themselves afterwards. An index out of range leaves everything as it was.
BOOL CToolBarComboBoxButton::SelectItem(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    m_nCurSel = nIndex;
    m_strEdit = m_items[static_cast<size_t>(nIndex)];
    if (m_pCombo != nullptr) {
        if (m_pCombo->GetCurSel() != nIndex) m_pCombo->SetCurSel(nIndex);
        m_pCombo->SetWindowText(m_strEdit);
        if (QLineEdit* pEdit = m_pCombo->GetEditField()) pEdit->setText(ToQString(m_strEdit));
    }
    return TRUE;
}

// Accepts text that is not in the list: the text is kept and the current index becomes -1. When
// several items have the same text, the first one becomes current.
void CToolBarComboBoxButton::SetText(const CString& str)
{
    m_strEdit = str;
    m_nCurSel = -1;
    for (int i = 0; i < GetCount(); ++i)
        if (m_items[static_cast<size_t>(i)] == str) {
            m_nCurSel = i;
            break;
        }
    if (m_pCombo != nullptr) {
        if (m_nCurSel >= 0 && m_pCombo->GetCurSel() != m_nCurSel) m_pCombo->SetCurSel(m_nCurSel);
        m_pCombo->SetWindowText(str);
        if (QLineEdit* pEdit = m_pCombo->GetEditField()) pEdit->setText(ToQString(str));
    }
}

QLineEdit* CToolBarComboBoxButton::GetEditField() const
{
    return m_pCombo != nullptr ? m_pCombo->GetEditField() : nullptr;
}

// Posts rather than sends, so the frame handles the command from the message queue after the
// current key, wheel or list event is finished. Nothing is posted without a bar, its frame and a
// live combo box, since the message needs both windows.
void CToolBarComboBoxButton::PostCommand()
{
    if (m_pBar == nullptr || m_pBar->GetFrame() == nullptr || m_pCombo == nullptr) return;
    PostMessage(m_pBar->GetFrame()->GetFrameHwnd(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_nID), 0),
                reinterpret_cast<LPARAM>(m_pCombo->GetSafeHwnd()));
}

// ---- Font combo box ----

HWND CToolBarFontComboBoxButton::s_hMainWnd = nullptr;
// This and the font list are borrowed pointers that nothing here deletes; both objects have to
// stay alive while font boxes are made or wheeled.
const CKwImageList* CToolBarFontComboBoxButton::s_pImages = nullptr;
CStringArray* CToolBarFontComboBoxButton::s_pFontList = nullptr;

// Call this before the first font box is made: without images and names CreateCombo returns a box
// without setting up the tree. The pop-up is filled only once, so a later call changes the list
// the wheel steps through but not a tree that already exists.
void CToolBarFontComboBoxButton::SetFontTree(HWND hMainWnd, const CKwImageList* pImages, CStringArray* pFontList)
{
    s_hMainWnd = hMainWnd;
    s_pImages = pImages;
    s_pFontList = pFontList;
}

CKwCmbPopUp* CToolBarFontComboBoxButton::GetFontPopup() { return CCptDrawTreeComboBox::s_pPopup; }

// Repeats the base version because the copy must be of this class; the base Clone would yield a
// plain combo button.
CMFCToolBarButton* CToolBarFontComboBoxButton::Clone() const
{
    auto* p = new CToolBarFontComboBoxButton(m_nID, m_iImage, m_dwStyle, m_nWidth);
    p->CopyData(*this);
    return p;
}

CCptDrawComboBox* CToolBarFontComboBoxButton::CreateCombo(QWidget* pParent)
{
    auto* pCombo = new CCptDrawTreeComboBox(pParent, m_dwStyle);
    if (s_pImages == nullptr || s_pFontList == nullptr || s_pImages->images.empty() || s_pFontList->empty())
        return pCombo;
    CCptDrawTreeComboBox::s_hNotify = s_hMainWnd;
    if (CCptDrawTreeComboBox::s_pPopup == nullptr) {
        // The pop-up is shared by every font box and outlives each: a bar
        // makes its boxes again whenever its buttons change, so the pop-up
        // hangs off the main window rather than off the box that made it.
        QWidget* pOwner = pParent != nullptr ? pParent->window() : nullptr;
        auto* pPopup = new CKwCmbPopUp(pOwner);
        // On failure s_pPopup stays null, so the next font box made tries again, and this box is
        // still returned.
        if (!pPopup->CreateDlg(pOwner)) {
            delete pPopup;
            return pCombo;
        }
        pPopup->m_tree.SetImageList(s_pImages);
        pPopup->m_tree.InsertFontItems(s_pFontList);
        pPopup->m_tree.SetBkColor(RGB(0x41, 0x41, 0x41));
        pPopup->m_tree.SetTextColor(RGB(255, 255, 255));
        CCptDrawTreeComboBox::s_pPopup = pPopup;
        // The pop-up dies with its owner window; clearing the shared pointer then keeps it from
        // dangling and lets the next font box build a new pop-up.
        QObject::connect(pPopup, &QObject::destroyed, [] { CCptDrawTreeComboBox::s_pPopup = nullptr; });
    }
    return pCombo;
}

CToolBarComboBoxEdit* CToolBarFontComboBoxButton::CreateEdit(CCptDrawComboBox* pCombo)
{
    // The field is hidden and disabled but not removed, so the base class can go on writing the
    // current text into it.
    if (QLineEdit* pEdit = pCombo->GetEditField()) {
        pEdit->setEnabled(false);
        pEdit->setVisible(false);
        pEdit->setReadOnly(true);
    }
    return new CToolBarFontComboBoxEdit(this, pCombo);
}

// Steps through the shared font list instead of m_items and finds its place by the button's text.
// Returning TRUE, even for an empty list, consumes the event so the box does not act on it as
// well.
BOOL CToolBarFontComboBoxEdit::PreTranslateWheel(short zDelta)
{
    CStringArray* pList = CToolBarFontComboBoxButton::GetFontList();
    if (pList == nullptr || pList->empty()) return TRUE;
    int nCur = -1;
    for (size_t i = 0; i < pList->size(); ++i)
        if ((*pList)[i] == m_pButton->GetText()) {
            nCur = static_cast<int>(i);
            break;
        }
    // A name not in the list leaves nCur at -1, and either direction then gives the first font.
    // With 3 fonts and the last one current, a step down gives 3, clamped back to 2.
    const int nNew = std::clamp(nCur + (zDelta > 0 ? -1 : 1), 0, static_cast<int>(pList->size()) - 1);
    m_pButton->SetText((*pList)[static_cast<size_t>(nNew)]);
    m_pButton->PostCommand();
    return TRUE;
}

// ---- Undo and redo buttons ----

QWidget* CToolBarDoButton::CreateWidget(QWidget* pParent)
{
    auto* pButton = new QToolButton(pParent);
    pButton->setText(KwCommandToolTip(m_nID));
    pButton->setToolTip(KwCommandToolTip(m_nID));
    pButton->setAutoRaise(true);
    pButton->setPopupMode(QToolButton::InstantPopup);
    // The picture with an arrow beside it that shows the list is there.
    const QIcon icon = GetIcon();
    // The face is 28 x 20: the picture takes x 0 to 20 and the arrow x 22 to 27, pointing down
    // from y 8 to y 11.
    QPixmap face(28, 20);
    face.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is used for the icon; a pixmap should
        // not be copied while it is being painted on.
        QPainter painter(&face);
        if (!icon.isNull()) painter.drawPixmap(0, 0, icon.pixmap(20, 20));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(226, 226, 226));
        painter.drawPolygon(QPolygonF({QPointF(22, 8), QPointF(27, 8), QPointF(24.5, 11)}));
    }
    pButton->setIcon(icon.isNull() ? QIcon() : QIcon(face));
    pButton->setIconSize(face.size());
    pButton->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    // The connection ends with the widget, but the lambda holds this, so the button object has to
    // outlive the widget it made.
    QObject::connect(pButton, &QToolButton::clicked, pButton, [this] { OnClick(); });
    m_pWidget = pButton;
    return pButton;
}

// The frame's command update fills in m_bEnabled. The result also governs the list, because
// CreatePopupMenu refuses while the widget is disabled.
void CToolBarDoButton::OnUpdateCmdUI(CMDIFrameWndEx* pFrame, QAction*, QWidget* pWidget)
{
    if (pFrame == nullptr || pWidget == nullptr) return;
    CCmdUI ui;
    ui.m_nID = m_nID;
    pFrame->UpdateCmdUI(&ui);
    pWidget->setEnabled(ui.m_bEnabled != FALSE);
}

CDoPopupMenu* CToolBarDoButton::CreatePopupMenu(QWidget* pParent)
{
    if (CMFCToolBar::IsCustomizeMode()) return nullptr;
    if (m_pWidget != nullptr && !m_pWidget->isEnabled()) return nullptr;
    auto* pBar = m_pWidget != nullptr ? dynamic_cast<CMFCToolBar*>(m_pWidget->parentWidget()) : nullptr;
    CMDIFrameWndEx* pFrame = pBar != nullptr ? pBar->GetFrame() : nullptr;
    // Without a bar to ask, the application's main window serves as the frame. If that is not a
    // CMDIFrameWndEx either, pFrame stays null and the list comes up empty.
    if (pFrame == nullptr) pFrame = dynamic_cast<CMDIFrameWndEx*>(AfxGetApp() != nullptr ? AfxGetApp()->m_pMainWnd : nullptr);
    return new CDoPopupMenu(m_nKind, pFrame, pParent);
}

// Only one list is open at a time. m_pPopup is a QPointer, so it clears itself once the closed
// pop-up is deleted, and the next click can open a new one.
void CToolBarDoButton::OnClick()
{
    if (m_pPopup != nullptr) return;
    CDoPopupMenu* pPopup = CreatePopupMenu(m_pWidget != nullptr ? m_pWidget->window() : nullptr);
    if (pPopup == nullptr) return;
    m_pPopup = pPopup;
    pPopup->setAttribute(Qt::WA_DeleteOnClose);
    if (m_pWidget != nullptr) pPopup->move(m_pWidget->mapToGlobal(QPoint(0, m_pWidget->height())));
    pPopup->show();
    pPopup->GetMenuBar().GetList().setFocus();
}

// ---- Undo and redo lists ----

CDoListBox::CDoListBox(CDoPopupMenuBar* pBar, QWidget* pParent)
    : CCptDrawListBox(pParent, WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | s_dwMultipleSel | s_dwNoIntegralHeight |
                                   LBS_OWNERDRAWFIXED | LBS_HASSTRINGS),
      m_pBar(pBar)
{
    SetDlgCtrlID(1001);
    // Qt reports moves with no mouse button held only when tracking is on, and marking rows by
    // hovering depends on them.
    setMouseTracking(true);
}

// Starts at the first visible row, so scrolling is allowed for, and compares only the y coordinate
// with each row's bottom. With rows 20 high and row 3 on top, y = 25 is past row 3 (bottom 20) and
// gives row 4. A point above the rows gives the top one.
int CDoListBox::ItemFromPoint(CPoint point) const
{
    if (GetCount() == 0) return -1;
    for (int i = GetTopIndex(); i < GetCount(); ++i) {
        RECT rc{};
        if (GetItemRect(i, &rc) == LB_ERR) break;
        if (point.y < rc.bottom) return i;
    }
    return GetCount() - 1;
}

void CDoListBox::SelectTo(int n)
{
    // For an empty list both limits are -1, so the clamp still has a valid range and nothing is
    // marked.
    m_nSelectedTo = std::clamp(n, -1, GetCount() - 1);
    update();
    if (QWidget* pView = findChild<QWidget*>()) pView->update();
}

void CDoListBox::DrawItem(LPDRAWITEMSTRUCT pDIS)
{
    // The selected bit is rewritten here on each draw, so the marking follows m_nSelectedTo and
    // not the base list's own selection. The cast makes the comparison signed; otherwise -1 would
    // count as the largest number and mark every row.
    if (static_cast<int>(pDIS->itemID) <= m_nSelectedTo) pDIS->itemState |= ODS_SELECTED;
    else pDIS->itemState &= ~static_cast<UINT>(ODS_SELECTED);
    CCptDrawListBox::DrawItem(pDIS);
}

void CDoListBox::OnMouseMove(UINT nFlags, CPoint point)
{
    CCptDrawListBox::OnMouseMove(nFlags, point);
    const int n = ItemFromPoint(point);
    if (n >= 0) m_pBar->OnHover(n);
}

void CDoListBox::OnLButtonUp(UINT nFlags, CPoint point)
{
    CCptDrawListBox::OnLButtonUp(nFlags, point);
    const int n = ItemFromPoint(point);
    // OnChoose closes the pop-up this list lives in, so it is the last thing done, after the base
    // class has finished with the release.
    if (n >= 0) m_pBar->OnChoose(n);
}

CDoPopupMenuBar::CDoPopupMenuBar(int nKind, CMDIFrameWndEx* pFrame, QWidget* pParent)
    : QWidget(pParent), m_nKind(nKind), m_pFrame(pFrame), m_list(this, this)
{
    const QFont font = QApplication::font("QMenu");
    // The footer's height, one line of menu text plus 4 pixels. resizeEvent lays the widget out by
    // it, so it has to be set first.
    m_nTextHeight = QFontMetrics(font).height() + 4;
    m_list.setFont(font);
    // The labels are read once; the open list does not follow later changes to the document.
    if (CCptDrawDoc* pDoc = ActiveDoc())
        for (const CString& str : StepLabels(*pDoc, m_nKind)) m_list.AddString(str.GetString());
    resize(sizeHint());
}

QSize CDoPopupMenuBar::sizeHint() const
{
    // The casts cut off fractions: at a scale of 1.25 the size is 375 x 588, from 588.75.
    return QSize(static_cast<int>(s_nDoListWidth * g_dScaleX), static_cast<int>(s_nDoListHeight * g_dScaleY));
}

// Looked up again at each use instead of being stored, so a choice goes to the caption active at
// that moment. Null when the frame is gone or is not a CMainFrame.
CCptDrawDoc* CDoPopupMenuBar::ActiveDoc() const
{
    auto* pFrame = dynamic_cast<CMainFrame*>(m_pFrame.data());
    return pFrame != nullptr ? pFrame->GetActiveCaption() : nullptr;
}

// Row n has to be the step reached by going n + 1 steps, since OnChoose passes the row number
// straight on. Redo labels {X, Y} give Y, X. Undo labels {A, B, C} with the snapshot label D give
// D, C, B: three rows for three entries, with A left out.
std::vector<CString> CDoPopupMenuBar::StepLabels(const CCptDrawDoc& doc, int nKind)
{
    std::vector<CString> labels;
    if (nKind == 1) {
        // The entry redone next is the last one.
        labels.assign(doc.m_redoLabels.rbegin(), doc.m_redoLabels.rend());
        return labels;
    }
    // The oldest entry is the state nothing undoes further.
    if (doc.m_undoLabels.empty()) return labels;
    labels.push_back(doc.m_strSnapshotLabel);
    // Stopping at 1 leaves out the oldest entry and also keeps the unsigned index from running
    // below 0; with a single entry the loop does not run at all.
    for (size_t i = doc.m_undoLabels.size() - 1; i >= 1; --i) labels.push_back(doc.m_undoLabels[i]);
    return labels;
}

// Rows count from 0 and the footer from 1: hovering the third row passes 2 and shows 3. Only the
// footer is repainted here, as SelectTo updates the list itself.
void CDoPopupMenuBar::OnHover(int n)
{
    m_list.SelectTo(n);
    CString strFormat = KwLoadString(m_nKind == 1 ? IDS_REDO_COUNT : IDS_UNDO_COUNT);
    m_strFooter.Format(strFormat.GetString(), n + 1);
    repaint(QRect(m_rcFooter.left, m_rcFooter.top, m_rcFooter.Width(), m_rcFooter.Height()));
}

void CDoPopupMenuBar::OnChoose(int n)
{
    if (CCptDrawDoc* pDoc = ActiveDoc()) {
        if (m_nKind == 1) pDoc->Redo(n);
        else pDoc->Undo(n);
    }
    // window() is the enclosing pop-up, not this widget. It closes even when no document was there
    // to act on.
    if (QWidget* pPopup = window()) pPopup->close();
}

void CDoPopupMenuBar::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    m_rcFooter = CRect(0, height() - m_nTextHeight, width(), height());
    // Leaves a 2-pixel gap above the footer. At a height of 471 with a text height of 20 the
    // footer starts at 451 and the list is 449 high; max keeps a very small widget from giving a
    // negative height.
    m_list.setGeometry(0, 0, width(), std::max(0, height() - m_nTextHeight - 2));
}

void CDoPopupMenuBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Colour(RGB(0x55, 0x55, 0x55)));
    const QRect rcFooter(m_rcFooter.left, m_rcFooter.top, m_rcFooter.Width(), m_rcFooter.Height());
    painter.setPen(Colour(RGB(0x28, 0x28, 0x28)));
    // An outline drawn by drawRect falls one pixel beyond the right and bottom of its rectangle,
    // hence the adjustment to keep it inside the footer.
    painter.drawRect(rcFooter.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    painter.setFont(QApplication::font("QMenu"));
    painter.drawText(rcFooter, Qt::AlignCenter, ToQString(m_strFooter));
}

// The bar is sized once here, with no layout to keep it in step, so a later resize of the pop-up
// would not reach it.
CDoPopupMenu::CDoPopupMenu(int nKind, CMDIFrameWndEx* pFrame, QWidget* pParent)
    : QWidget(pParent, Qt::Popup), m_bar(nKind, pFrame, this)
{
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    resize(m_bar.sizeHint());
    m_bar.setGeometry(0, 0, width(), height());
}

// ---- Stored contents ----

void RegisterToolBarButtonClasses()
{
    // The registered names match what GetClassName returns, and nWidth is the word GetStoredWord
    // gave. It is capped before the cast: 0xFFFFFFFF becomes 4096 instead of -1.
    KwRegisterToolBarButton("CToolBarComboBoxButton", [](const KwStoredButton& b, CMFCToolBar*) -> CMFCToolBarButton* {
        return new CToolBarComboBoxButton(b.nID, KwCommandImage(b.nID), TOOLBAR_COMBO_STYLE,
                                          static_cast<int>(std::min<DWORD>(b.nWidth, 4096)));
    });
    KwRegisterToolBarButton("CToolBarFontComboBoxButton", [](const KwStoredButton& b, CMFCToolBar*) -> CMFCToolBarButton* {
        auto* p = new CToolBarFontComboBoxButton(b.nID, KwCommandImage(b.nID),
                                                 TOOLBAR_COMBO_STYLE,
                                                 static_cast<int>(std::min<DWORD>(b.nWidth, 4096)));
        p->m_nDropHeight = 1;
        return p;
    });
    // For this class the stored word is the kind, not a width.
    KwRegisterToolBarButton("CToolBarDoButton", [](const KwStoredButton& b, CMFCToolBar*) -> CMFCToolBarButton* {
        // Only the two kinds exist; anything else stored is the undo list.
        return new CToolBarDoButton(b.nID, KwCommandImage(b.nID), b.nWidth == 1 ? 1 : 0);
    });
}

// ---- Menu buttons ----

void CCptDrawMenuButton::SetMenuFrom(UINT nIDMenu, std::initializer_list<UINT> without)
{
    // Emptied before the lookup, so an unknown menu id leaves the button with no commands instead
    // of the previous ones.
    m_menuItems.clear();
    std::vector<CKwMenuItem> items;
    if (!KwFindMenu(nIDMenu, items)) return;
    if (items.size() == 1 && !items[0].subItems.empty()) items = items[0].subItems;
    for (const CKwMenuItem& item : items) {
        // Entries that open a further sub-menu are left out, as the result is a flat list. Entries
        // with id 0 stay in unless excluded; the palette loop passes over them.
        if (!item.subItems.empty() || std::find(without.begin(), without.end(), item.nID) != without.end()) continue;
        m_menuItems.emplace_back(item.nID, item.strText);
    }
}

QWidget* CCptDrawMenuButton::CreateWidget(QWidget* pParent)
{
    auto* pButton = static_cast<QToolButton*>(CMFCToolBarMenuButton::CreateWidget(pParent));
    auto* pBar = dynamic_cast<CMFCToolBar*>(pParent);
    // The handlers keep these pointers for as long as the menu lives, so both are guarded: once
    // the frame is gone the command is simply not run.
    QPointer<CMDIFrameWndEx> pFrame(pBar != nullptr ? pBar->GetFrame() : nullptr);
    QPointer<QToolButton> pGuard(pButton);
    auto run = [pFrame, pGuard](UINT nID) {
        if (pFrame != nullptr) pFrame->OnCommand(MAKEWPARAM(static_cast<WORD>(nID), 0), 0);
        KwForgetHover(pGuard);
    };
    QMenu* pMenu = pButton->menu();
    // Without palette rows the base class's menu is used as it is, each action carrying its
    // command id as data.
    if (m_nPaletteRows <= 0) {
        QObject::connect(pMenu, &QMenu::triggered, pMenu, [run](QAction* pAction) { run(pAction->data().toUInt()); });
        return pButton;
    }
    // The palette replaces the base class's entries with one action that holds the whole grid.
    pMenu->clear();
    auto* pGrid = new QWidget(pMenu);
    auto* pLayout = new QGridLayout(pGrid);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    int n = 0;
    for (const auto& [nID, strText] : m_menuItems) {
        if (nID == 0) continue;
        auto* pCell = new QToolButton(pGrid);
        pCell->setText(ToQString(strText));
        pCell->setToolTip(ToQString(strText));
        pCell->setIcon(KwCommandIcon(nID));
        pCell->setIconSize(QSize(20, 20));
        pCell->setToolButtonStyle(pCell->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        pCell->setAutoRaise(true);
        // A copy, because before C++20 a lambda cannot capture a structured binding such as nID.
        const UINT nCommand = nID;
        QObject::connect(pCell, &QToolButton::clicked, pCell, [run, nCommand, pMenu] {
            // Clicking a widget inside a menu does not close the menu by itself, so it is closed
            // here, before the command runs.
            pMenu->close();
            run(nCommand);
        });
        // Fills each column from top to bottom before starting the next. With 3 rows the seventh
        // command (n = 6) goes to row 0, column 2. Skipped entries do not advance n and so leave
        // no holes.
        pLayout->addWidget(pCell, n % m_nPaletteRows, n / m_nPaletteRows);
        ++n;
    }
    auto* pAction = new QWidgetAction(pMenu);
    pAction->setDefaultWidget(pGrid);
    pMenu->addAction(pAction);
    return pButton;
}
