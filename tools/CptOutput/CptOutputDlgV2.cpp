/*
 * Shows one output or count while a worker carries it out. OnInitDialog builds the items, then
 * prepares and starts the worker; a timer polls Tick every 100 ms and copies its stage, count and
 * bar to the screen until it reports the end. Result, total and refusal are kept in members for
 * the caller to read after DoModal. m_bClosing marks the time between the decision to close and
 * the posted EndDialog.
 */
#include "tools/CptOutput/CptOutputDlgV2.h"

#include <QApplication>
#include <QKeyEvent>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawStatic.h"
#include "platform/MessageBox.h"
#include "tools/CptOutput/CptDrawProgressCtrl.h"
#include "tools/CptOutput/CptOutputDialogBoxes.h"
#include "tools/CptOutput/CptOutputWorker.h"

namespace {

constexpr int kTimerMs = 100;

} // namespace

CCptOutputDlgV2::CCptOutputDlgV2(const CCptOutputSettings& settings, QWidget* pParent)
    : CKwTemplateDialog(138, CSize(220, 74), u"Meiryo UI", 9, pParent), m_settings(settings)
{
    setWindowTitle(QString::fromUtf16(u"Lumora 連番出力"));
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CCptOutputDlgV2::~CCptOutputDlgV2()
{
    // The filter sits on the application, which outlives the dialog, so it is taken off before the
    // members it relies on go.
    qApp->removeEventFilter(this);
    m_timer.stop();
}

BOOL CCptOutputDlgV2::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    const DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
    CreateItems({
        {IDC_STAGE, u"STATIC", u"", kLabel, 10, 8, 100, 10},
        {IDC_COUNT, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_RIGHT, 110, 8, 100, 10},
        {IDC_TEXT1, u"STATIC", u"", kLabel, 10, 36, 100, 10},
        {IDC_TEXT2, u"STATIC", u"", kLabel, 110, 36, 30, 10},
        {IDC_CANCEL, u"BUTTON", u"キャンセル", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 160, 52, 50, 14},
    });
    if (auto* pButton = dynamic_cast<CCptDrawButton*>(Item(IDC_CANCEL))) pButton->m_nToolProfile = 1;
    m_pProgress = new CCptDrawProgressCtrl(this);
    m_pProgress->SetDlgCtrlID(IDC_PROGRESS);
    PlaceItem(m_pProgress, RECT{10, 21, 210, 31});
    m_pProgress->show();
    // Every key stops here, so neither Enter nor Escape closes the dialog.
    qApp->installEventFilter(this);

    m_pWorker = std::make_unique<CCptOutputWorker>(m_settings);
    const int nPrepared = m_pWorker->Prepare(GetSafeHwnd(), Item(IDC_TEXT2)->GetSafeHwnd(), Item(IDC_STAGE)->GetSafeHwnd());
    // Start runs only after Prepare returned 0; whichever step fails, its code becomes the
    // dialog's result.
    if (nPrepared == 0) m_nResult = m_pWorker->Start();
    else m_nResult = nPrepared;
    m_strRefusal = m_pWorker->GetRefusal();
    if (m_nResult != 0) {
        // The posted Cancel: the dialog ends once it runs.
        QTimer::singleShot(0, this, [this] {
            m_bClosing = true;
            EndDialog(IDCANCEL);
        });
        return TRUE;
    }
    // Reached only after a good start, so a worker that failed to start is not polled.
    m_timer.start(kTimerMs);
    return TRUE;
}

void CCptOutputDlgV2::OnTimer()
{
    if (!m_pWorker) return;
    const CCptOutputWorker::TICK tick = m_pWorker->Tick();
    if (tick.bStageChanged) Item(IDC_STAGE)->SetWindowText(tick.strStage);
    if (tick.bCount) Item(IDC_COUNT)->SetWindowText(tick.strCount);
    if (tick.bBar) {
        m_pProgress->SetRange32(0, tick.nRange);
        m_pProgress->SetPos(tick.nPos);
    }
    if (!tick.bEnded) return;
    // Stopped first, because EndDialog is only posted below and another tick could otherwise come
    // before it.
    m_timer.stop();
    m_nResult = m_pWorker->GetResult();
    m_nTotal = m_pWorker->GetTotal();
    m_bClosing = true;
    QTimer::singleShot(0, this, [this] { EndDialog(IDOK); });
}

// While the output runs, closing the window leads to the question and IDOK is swallowed. Once
// m_bClosing is set, both IDs reach the base class.
BOOL CCptOutputDlgV2::OnCommand(UINT nID)
{
    if (nID == IDC_CANCEL || (nID == IDCANCEL && !m_bClosing)) {
        // The close box asks as the cancel button does.
        OnBnClickedCancel();
        return TRUE;
    }
    if (nID == IDOK && !m_bClosing) return TRUE;
    return CKwTemplateDialog::OnCommand(nID);
}

void CCptOutputDlgV2::OnBnClickedCancel()
{
    if (m_bClosing) return;
    // The second button is the default, so a stray Enter keeps the output running. Cancel only
    // tells the worker; the dialog stays open until a tick reports the end.
    if (KwMessageBox(u"キャンセルしますか?", CString(), MB_OKCANCEL | kMbDefButton2) == IDOK && m_pWorker)
        m_pWorker->Cancel();
}

void CCptOutputDlgV2::OnCancel() { EndDialog(IDCANCEL); }

void CCptOutputDlgV2::keyPressEvent(QKeyEvent* pEvent) { pEvent->accept(); }

bool CCptOutputDlgV2::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const QEvent::Type type = pEvent->type();
    // ShortcutOverride is taken as well as KeyPress, since Qt sends it first to offer the key
    // before shortcuts are tried.
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
    auto* pWidget = qobject_cast<QWidget*>(pWatched);
    // isAncestorOf is false for the dialog itself, hence the separate test. CCptOutputBoxHost
    // opens its box without a parent, so keys meant for that box pass through and the operator can
    // answer it.
    if (pWidget == nullptr || (pWidget != this && !isAncestorOf(pWidget) && pWidget != window())) return false;
    pEvent->accept();
    return true;
}
