/*
 * Edits a condition made of two texts and a show or hide choice for one object, and shows the
 * computed result after each change. OnInitDialog fills the controls from m_target, and
 * OnFieldChange writes both texts and the mode back together. Data names get into the texts by
 * dragging: an event filter passes left presses and releases to PreTranslateMouse, which remembers
 * the pressed row and inserts its bracketed name into the edit under the release point. The drag
 * state and the application's override cursor are set and cleared together, with EndDrag as the
 * single way out.
 */
#include "editor/autotext/AutotextSettingTargetVisibleDialog.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>


namespace {

// Passed by address as the excluded code, so the object box offers every type but this one.
constexpr int kVisibleTitleType = 0;

// Takes global coordinates because Qt sends the release to the widget that got the press, not to
// the one under the cursor.
bool ContainsGlobal(const QWidget& widget, QPoint ptGlobal)
{
    return widget.isVisible() && widget.rect().contains(widget.mapFromGlobal(ptGlobal));
}

} // namespace

// Sees every press and release of the dialog and its controls before they
// are dispatched, as a message hook before the dialog's processing does;
// it never eats one.
class CAutotextSettingTargetVisibleDialog::CDragFilter : public QObject {
public:
    // Being a child of the dialog, the filter is deleted along with it and needs no explicit
    // delete.
    explicit CDragFilter(CAutotextSettingTargetVisibleDialog* pDialog) : QObject(pDialog), m_pDialog(pDialog) {}

protected:
    bool eventFilter(QObject* pObj, QEvent* pEvent) override
    {
        const QEvent::Type type = pEvent->type();
        // The second press of a double click arrives as MouseButtonDblClick, so it starts no drag.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
            auto* pMouse = static_cast<QMouseEvent*>(pEvent);
            if (pMouse->button() == Qt::LeftButton)
                m_pDialog->PreTranslateMouse(type == QEvent::MouseButtonPress,
                                             pMouse->globalPosition().toPoint());
        }
        return QObject::eventFilter(pObj, pEvent);
    }

private:
    CAutotextSettingTargetVisibleDialog* m_pDialog;
};

CAutotextSettingTargetVisibleDialog::CAutotextSettingTargetVisibleDialog(QWidget* pParent)
    : CKwTemplateDialog(312, CSize(218, 142), u"Meiryo UI", 9, pParent), m_stObject(this),
      m_cmbObject(this, CBS_DROPDOWN), m_stCondition(this), m_edLeft(this), m_stGa(this), m_edRight(this),
      m_stNoToki(this), m_cmbMode(this), m_stInsert(this), m_listInsert(this), m_stResult(this),
      m_edResult(this, ES_AUTOHSCROLL | ES_READONLY), m_btnOK(this, BS_DEFPUSHBUTTON), m_btnCancel(this)
{
    setWindowTitle(QStringLiteral("変更対象設定"));
}

CAutotextSettingTargetVisibleDialog::~CAutotextSettingTargetVisibleDialog()
{
    // The override cursor belongs to the whole application and would outlive a dialog destroyed in
    // the middle of a drag.
    EndDrag();
}

BOOL CAutotextSettingTargetVisibleDialog::OnInitDialog()
{
    AutotextPlaceItem(*this, m_stObject, 9202, u"対象", 7, 9, 40, 8);
    AutotextPlaceItem(*this, m_cmbObject, 9201, nullptr, 50, 7, 161, 12);
    AutotextPlaceItem(*this, m_stCondition, 9252, u"条件式", 7, 25, 42, 8);
    AutotextPlaceItem(*this, m_edLeft, 9250, nullptr, 50, 23, 72, 12);
    AutotextPlaceItem(*this, m_stGa, 9247, u"が", 125, 25, 10, 8);
    AutotextPlaceItem(*this, m_edRight, 9251, nullptr, 137, 23, 74, 12);
    AutotextPlaceItem(*this, m_stNoToki, 9249, u"の時", 50, 41, 20, 8);
    AutotextPlaceItem(*this, m_cmbMode, 9253, nullptr, 72, 39, 60, 12);
    AutotextPlaceItem(*this, m_stInsert, 9207, u"挿入データ", 7, 57, 42, 8);
    AutotextPlaceItem(*this, m_listInsert, 9208, nullptr, 50, 55, 161, 44);
    AutotextPlaceItem(*this, m_stResult, 9209, u"結果", 7, 106, 42, 8);
    AutotextPlaceItem(*this, m_edResult, 9210, nullptr, 50, 104, 161, 12);
    AutotextPlaceItem(*this, m_btnOK, IDOK, u"OK", 107, 122, 50, 14);
    AutotextPlaceItem(*this, m_btnCancel, IDCANCEL, u"キャンセル", 161, 122, 50, 14);
    for (CCptDrawButton* pButton : {&m_btnOK, &m_btnCancel}) {
        pButton->SetNotifyHandler([this](CWnd* pWnd, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(static_cast<UINT>(pWnd->GetDlgCtrlID()));
        });
    }
    for (CCptDrawEdit* pEdit : {&m_edLeft, &m_edRight}) {
        if (auto* pLine = qobject_cast<QLineEdit*>(pEdit->GetField()); pLine != nullptr)
            QObject::connect(pLine, &QLineEdit::textChanged, this, [this] { OnFieldChange(); });
    }
    m_cmbMode.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnFieldChange();
    });
    m_pDragFilter = new CDragFilter(this);
    installEventFilter(m_pDragFilter);
    // The search is recursive, so inner widgets such as the list's viewport are covered too. A
    // control created after this loop would not be watched.
    for (QWidget* pChild : findChildren<QWidget*>()) pChild->installEventFilter(m_pDragFilter);

    m_edLeft.m_nSelectAllOnClick = 0;
    m_edRight.m_nSelectAllOnClick = 0;
    AutotextFillObjectNames(m_cmbObject, m_pTargetObjects, nullptr, &kVisibleTitleType);
    m_cmbMode.ResetContent();
    // The row position is the stored mode: 0 for the first row, 1 for the second. Reordering the
    // rows would change the meaning of existing targets.
    m_cmbMode.AddString(u"表示する");
    m_cmbMode.AddString(u"表示しない");
    m_edLeft.SetWindowText(m_target.strVisibleA);
    m_edRight.SetWindowText(m_target.strVisibleB);
    m_cmbMode.SetCurSel(static_cast<int>(m_target.dwVisibleMode));
    m_cmbObject.SetWindowText(m_target.strObjectName);
    m_edResult.SetWindowText(m_target.strResult);
    m_target.dwType = 6;
    AutotextFillDataNames(m_listInsert, m_pAutotext);
    AutotextRecomputeResult(m_pAutotext, m_target, m_edResult);
    m_bInitialized = 1;
    SetDefID(IDOK);
    SetInitialFocus(&m_cmbObject);
    return TRUE;
}

void CAutotextSettingTargetVisibleDialog::OnFieldChange()
{
    // Needed while OnInitDialog fills the controls: setting the left text can raise textChanged,
    // and reading back then would overwrite strVisibleB with the right edit's text before it has
    // been loaded.
    if (!m_bInitialized) return;
    m_target.strVisibleA = m_edLeft.GetText();
    m_target.strVisibleB = m_edRight.GetText();
    // No selection reads as the window system's CB_ERR, which no mode equals.
    m_target.dwVisibleMode = static_cast<uint32_t>(m_cmbMode.GetCurSel());
    AutotextRecomputeResult(m_pAutotext, m_target, m_edResult);
}

// Returns FALSE on every path, so the list and the edits still handle the mouse themselves.
BOOL CAutotextSettingTargetVisibleDialog::PreTranslateMouse(bool bPress, QPoint ptGlobal)
{
    if (bPress) {
        QWidget* pView = m_listInsert.GetViewport();
        if (!ContainsGlobal(*pView, ptGlobal)) return FALSE;
        const QPoint pt = pView->mapFromGlobal(ptGlobal);
        for (int i = 0; i < m_listInsert.GetCount(); ++i) {
            RECT rc;
            // A row whose rectangle can't be obtained is skipped. The test below leaves out the
            // right and bottom edges, so with rows spanning 0 to 20 and 20 to 40, a press at y 20
            // hits only the second.
            if (m_listInsert.GetItemRect(i, &rc) != 0) continue;
            if (pt.x() >= rc.left && pt.x() < rc.right && pt.y() >= rc.top && pt.y() < rc.bottom) {
                // Qt stacks override cursors, and one press can come here twice when a child
                // ignores it and it propagates to its parent. Pushing only at the start of a drag
                // keeps the single restore in EndDrag sufficient.
                if (!m_bDragging) QApplication::setOverrideCursor(Qt::PointingHandCursor);
                m_bDragging = 1;
                m_nDragIndex = i;
                break;
            }
        }
        return FALSE;
    }
    if (!m_bDragging) return FALSE;
    CString strName;
    if (m_nDragIndex >= 0 && m_nDragIndex < m_listInsert.GetCount()) m_listInsert.GetText(m_nDragIndex, strName);
    const CString strPiece = u"[" + strName + u"]";
    // Copied first because EndDrag resets the member to -1. Ending the drag before the insertion
    // also restores the cursor before the edit's change triggers a recomputation.
    const int nIndex = m_nDragIndex;
    EndDrag();
    if (nIndex < 0) return FALSE;
    // A release outside both edits inserts nothing; the drag has simply ended.
    if (ContainsGlobal(m_edLeft, ptGlobal))
        AutotextInsertIntoEdit(m_edLeft, strPiece);
    else if (ContainsGlobal(m_edRight, ptGlobal))
        AutotextInsertIntoEdit(m_edRight, strPiece);
    return FALSE;
}

// Can be called with no drag running: the cursor is restored only if one was pushed, and the rest
// just resets the state.
void CAutotextSettingTargetVisibleDialog::EndDrag()
{
    if (m_bDragging) QApplication::restoreOverrideCursor();
    m_bDragging = 0;
    m_nDragIndex = -1;
}

void CAutotextSettingTargetVisibleDialog::OnOK()
{
    // Empty condition texts are accepted.
    if (!AutotextCheckObjectName(m_cmbObject, m_target)) return;
    // Both texts and the mode are already in m_target through OnFieldChange, and the check above
    // has read the name.
    EndDialog(IDOK);
}
