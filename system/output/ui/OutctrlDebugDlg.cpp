/*
 * Builds a small status dialog in code and polls its owner for two statuses. OnInitDialog starts a
 * single-shot timer, and each OnTimer compares the statuses with the last ones written and starts
 * the timer again. With an owner set, the keys and the close box meet in OnOK, which queues a
 * request to the owner instead of closing anything itself.
 */
#include "system/output/ui/OutctrlDebugDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include "platform/qt/CommonCtrls.h"
#include "system/base/ui/DebugDlgControls.h"
#include "system/output/LogWrite.h"
#include "system/output/OutputCtrl.h"

using namespace ovrin::plumo;

namespace {

constexpr int s_nTickMs = 50;

// Key_Return is the main key and Key_Enter the one on the keypad.
bool IsEnterOrEscape(const QKeyEvent* pKey)
{
    const int nKey = pKey->key();
    return nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape;
}

} // namespace

// The controls and the timer are children of the dialog, so Qt deletes them with it and the
// destructor has nothing to free.
COutctrlDebugDlg::COutctrlDebugDlg(QWidget* pParent) : CDialogEx(IDD, CSize(226, 84), u"MS Shell Dlg", 8, pParent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromUtf16(u"出力デバッグ"));
    const auto name = [](CWnd* p, int nID) {
        p->SetDlgCtrlID(nID);
        p->setObjectName(QString::number(nID));
    };
    // Wider than the template: the texts name their enumeration and would
    // be cut in its 150 units.
    auto* pGroup = new CGroupFrame(this);
    pGroup->SetWindowText(CString(u"ステータス"));
    PlaceItem(pGroup, RECT{7, 5, 219, 54});
    const struct {
        const char16_t* pszLabel;
        int nID;
        CStatic** ppValue;
        int x;
    } columns[] = {
        {u"Next", IDC_STANDBY_STATUS, &m_pStandby, 14},
        {u"OA", IDC_PLAY_STATUS, &m_pPlay, 116},
    };
    // Each column is 96 units wide: Next spans 14 to 110 and OA 116 to 212, both inside the group
    // frame's 7 to 219. The value control is stored through ppValue for OnTimer to write to.
    for (const auto& c : columns) {
        auto* pLabel = new CFaceLabel(this, SS_CENTER);
        pLabel->SetWindowText(CString(c.pszLabel));
        PlaceItem(pLabel, RECT{c.x, 22, c.x + 96, 30});
        auto* pValue = new CSunkenValue(this);
        name(pValue, c.nID);
        PlaceItem(pValue, RECT{c.x, 32, c.x + 96, 46});
        *c.ppValue = pValue;
    }
    m_pClear = new CPushButtonFace(this);
    name(m_pClear, IDC_CLEAR);
    m_pClear->SetWindowText(CString(u"キャンセル"));
    PlaceItem(m_pClear, RECT{86, 61, 140, 77});
    m_pClear->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnClear();
    });

    m_pTimer = new QTimer(this);
    // Single shot, so ticks cannot pile up: the next one is due 50 ms after the last has finished
    // its work.
    m_pTimer->setSingleShot(true);
    QObject::connect(m_pTimer, &QTimer::timeout, m_pTimer, [this] { OnTimer(TIMER_STATUS); });
}

COutctrlDebugDlg::~COutctrlDebugDlg() = default;

// Looks at direct children only and returns null when none has the id.
CWnd* COutctrlDebugDlg::GetDlgItem(int nID) const
{
    // CWnd has no meta-object of its own: a typed findChildren would take
    // every child widget for one.
    for (QObject* pChild : children())
        if (auto* p = dynamic_cast<CWnd*>(pChild); p != nullptr && p->GetDlgCtrlID() == nID) return p;
    return nullptr;
}

BOOL COutctrlDebugDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    setFixedSize(size());
    m_pTimer->start(s_nTickMs);
    return TRUE;
}

void COutctrlDebugDlg::OnTimer(UINT)
{
    m_pTimer->stop();
    if (m_pOwner != nullptr) {
        const StandbyStatus nStandby = m_pOwner->GetStandbyStatus();
        const PlayStatus nPlay = m_pOwner->GetPlayStatus();
        if (nStandby != m_nStandbyStatus) {
            m_pStandby->SetWindowText(CString(CLogWrite::GetStandbyStatusText(nStandby)));
            m_nStandbyStatus = nStandby;
        }
        if (nPlay != m_nPlayStatus) {
            m_pPlay->SetWindowText(CString(CLogWrite::GetPlayStatusText(nPlay)));
            m_nPlayStatus = nPlay;
        }
    }
    m_pTimer->start(s_nTickMs);
}

void COutctrlDebugDlg::OnClear()
{
    // The button stays clickable without an owner and then does nothing.
    if (m_pOwner == nullptr) return;
    m_pOwner->Clear();
    m_pOwner->StandbyClear(true);
}

void COutctrlDebugDlg::AskOwnerToClose()
{
    // The owner is copied because the request runs later from the event loop, when this window may
    // be gone. If Esc is pressed twice, the first request destroys the window, the second finds
    // pSelf null and leaves the owner alone.
    IOutputCtrl* pOwner = m_pOwner;
    QPointer<COutctrlDebugDlg> pSelf(this);
    QMetaObject::invokeMethod(
        qApp, [pSelf, pOwner] {
            if (pSelf) pOwner->CloseDebugWindow();
        },
        Qt::QueuedConnection);
}

void COutctrlDebugDlg::OnOK()
{
    if (m_pOwner != nullptr) AskOwnerToClose();
    else hide();
}

void COutctrlDebugDlg::OnCancel() { OnOK(); }

bool COutctrlDebugDlg::event(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress && IsEnterOrEscape(static_cast<QKeyEvent*>(pEvent))) {
        if (static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Escape) OnCancel();
        else OnOK();
        return true;
    }
    // Accepting the override makes Qt deliver the key as an ordinary KeyPress, handled above,
    // instead of firing a shortcut bound to it.
    if (pEvent->type() == QEvent::ShortcutOverride && IsEnterOrEscape(static_cast<QKeyEvent*>(pEvent))) {
        pEvent->accept();
        return true;
    }
    return CDialogEx::event(pEvent);
}

void COutctrlDebugDlg::closeEvent(QCloseEvent* pEvent)
{
    // With no owner to destroy the window, the base class handles the close.
    if (m_pOwner == nullptr) {
        CDialogEx::closeEvent(pEvent);
        return;
    }
    // The window stays until its owner destroys it.
    pEvent->ignore();
    OnCancel();
}
