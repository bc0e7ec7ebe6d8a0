/*
 * Shows the progress of counted work and takes the operator's cancel without running a loop of its
 * own. Begin disables the owner and the main window, creates the dialog and pumps once; the caller
 * then calls PumpMessages between items and Finish at the end. Cancel only records a result
 * through EndDialog, and the next check in PumpMessages moves the state from 2 to 3. Finish, which
 * the destructor also calls when the state is not idle, enables just the windows that Begin
 * disabled.
 */
#include "editor/controls/CountStatusDialog.h"

#include "editor/controls/CptDrawMsgBox.h"
#include "platform/MessageTarget.h"
#include "platform/qt/Gdi.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>

namespace {

bool IsEnterOrEscape(const QEvent* pEvent)
{
    // The type is tested first because the cast below holds only for key events. Qt sends
    // ShortcutOverride ahead of KeyPress, so both have to be caught.
    if (pEvent->type() != QEvent::KeyPress && pEvent->type() != QEvent::ShortcutOverride)
        return false;
    const int nKey = static_cast<const QKeyEvent*>(pEvent)->key();
    return nKey == Qt::Key_Escape || nKey == Qt::Key_Return || nKey == Qt::Key_Enter;
}

} // namespace

CCountStatusDialog::CCountStatusDialog(QWidget* pParent)
    : CDialogEx(279, CSize(201, 27), u"MS Shell Dlg", 9, nullptr), m_staticCount(this, SS_CENTER),
      m_staticText(this, SS_LEFT), m_btnCancel(this), m_pOwner(pParent)
{
    setWindowTitle(QStringLiteral("進捗状況"));
    setWindowFlag(Qt::Window, true);
    setWindowFlag(Qt::Dialog, true);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
}

CCountStatusDialog::~CCountStatusDialog()
{
    // After a failed Begin the state is still 0, so Finish runs here too, but with both flags
    // cleared it enables nothing.
    if (m_nState != -1)
        Finish();
}

BOOL CCountStatusDialog::OnInitDialog()
{
    PlaceItem(m_progress, RECT{0, 0, 150, 12});
    m_progress->setObjectName(QStringLiteral("7901"));
    auto place = [this](CWnd& wnd, int nID, const char16_t* pszText, int x, int y, int cx, int cy) {
        wnd.SetDlgCtrlID(nID);
        wnd.SetWindowText(CString(pszText));
        wnd.setFont(font());
        PlaceItem(&wnd, RECT{x, y, x + cx, y + cy});
        wnd.show();
        // The filter keeps Enter and Escape from these controls, so Enter cannot press a focused
        // Cancel button.
        wnd.installEventFilter(this);
    };
    place(m_staticText, 7902, u"", 3, 12, 147, 15);
    place(m_staticCount, 7903, u"  1/100", 150, 0, 48, 12);
    place(m_btnCancel, IDCANCEL, u"キャンセル", 150, 12, 50, 15);
    m_btnCancel.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED)
            OnCancel();
    });
    // The whole count: a total beyond 16 bits keeps its true range.
    m_progress->setRange(0, m_nMax);
    return TRUE;
}

int CCountStatusDialog::Begin()
{
    m_nState = 0;
    QWidget* pOwner = m_pOwner != nullptr ? m_pOwner : QApplication::activeWindow();
    if (pOwner != nullptr)
        pOwner = pOwner->window();
    m_pOwner = pOwner;
    m_bOwnerDisabled = false;
    m_bMainDisabled = false;
    m_pMainWnd = nullptr;
    if (pOwner != nullptr && pOwner->isEnabled()) {
        pOwner->setEnabled(false);
        m_bOwnerDisabled = true;
    }
    // If the main window is the owner itself, it is disabled by now and fails isEnabled(), so the
    // owner flag alone stands for it.
    if (CWnd* pMain = AfxGetMainWnd(); pMain != nullptr && pMain->isEnabled()) {
        pMain->setEnabled(false);
        m_pMainWnd = pMain;
        m_bMainDisabled = true;
    }
    // Both are set before creation, so an EndDialog during it is kept: the state then stays 1 and
    // PumpMessages answers the result at once.
    m_nModalResult = -1;
    m_bModal = true;
    if (!CreateDlg(nullptr)) {
        if (m_bMainDisabled && m_pMainWnd != nullptr)
            m_pMainWnd->setEnabled(true);
        if (m_bOwnerDisabled)
            pOwner->setEnabled(true);
        if (pOwner != nullptr && isActiveWindow())
            pOwner->activateWindow();
        hide();
        m_bModal = false;
        m_bMainDisabled = m_bOwnerDisabled = false;
        return 0;
    }
    m_bCreated = true;
    m_nState = 1;
    if (m_bModal) {
        m_bShowPending = !isVisible();
        m_nState = 2;
        PumpMessages();
    }
    return 1;
}

int CCountStatusDialog::PumpMessages()
{
    if (m_nState != 2)
        return m_nModalResult;
    if (m_bShowPending) {
        show();
        repaint();
        m_bShowPending = false;
    }
    // The toolkit's waiting events, then the thread's message targets.
    QCoreApplication::processEvents();
    if (!m_bModal) {
        m_nState = 3;
        return m_nModalResult;
    }
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            m_nState = 3;
            return -1;
        }
        DispatchMessage(&msg);
        // Checked after each message, so those behind the one that ended the dialog stay queued.
        if (!m_bModal) {
            m_nState = 3;
            return m_nModalResult;
        }
    }
    return m_nModalResult;
}

void CCountStatusDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_bModal = false;
}

void CCountStatusDialog::Finish()
{
    if (m_nState > 0) {
        if (m_nState == 2) {
            // Ends through the dialog's own OK path.
            QMetaObject::invokeMethod(this, [this] { EndDialog(IDOK); }, Qt::QueuedConnection);
            // The queued call runs inside PumpMessages, clears m_bModal and so brings the state to
            // 3, which ends this loop. After a confirmed cancel the state is already 3 and the
            // result stays IDCANCEL.
            while (m_nState == 2)
                PumpMessages();
        }
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        hide();
    }
    const bool bActive = isActiveWindow();
    if (m_bMainDisabled && m_pMainWnd != nullptr)
        m_pMainWnd->setEnabled(true);
    if (m_bOwnerDisabled && m_pOwner != nullptr)
        m_pOwner->setEnabled(true);
    m_bMainDisabled = m_bOwnerDisabled = false;
    if (m_pOwner != nullptr && bActive)
        m_pOwner->activateWindow();
    hide();
    m_bCreated = false;
    m_nState = -1;
}

// The second button, Cancel, is the default, so a stray Enter lets the work go on; only OK ends
// the dialog.
void CCountStatusDialog::OnCancel()
{
    if (KwFrameworkMessageBox(CString(u"キャンセルしますか？"), MB_OKCANCEL | MB_DEFBUTTON2) == IDOK)
        EndDialog(IDCANCEL);
}

void CCountStatusDialog::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkColor(RGB(0x55, 0x55, 0x55));
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, RGB(0x55, 0x55, 0x55));
}

// Neither key closes the dialog; only the Cancel button asks.
void CCountStatusDialog::keyPressEvent(QKeyEvent* pEvent)
{
    if (IsEnterOrEscape(pEvent)) {
        pEvent->accept();
        return;
    }
    CDialogEx::keyPressEvent(pEvent);
}

bool CCountStatusDialog::eventFilter(QObject* pObj, QEvent* pEvent)
{
    if (IsEnterOrEscape(pEvent))
        return true;
    return CDialogEx::eventFilter(pObj, pEvent);
}
