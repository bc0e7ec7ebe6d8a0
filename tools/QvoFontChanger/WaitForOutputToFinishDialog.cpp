#include "tools/QvoFontChanger/WaitForOutputToFinishDialog.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <thread>

#include "editor/controls/CptDrawButton.h"
#include "tools/QvoFontChanger/QvoLogger.h"

namespace OVRIN::QvoFontChanger {

namespace {

CString ProgressText(int nDone, int nTotal)
{
    if (nTotal == 0) return u"- / -";
    CString s;
    s.Format(u"%d / %d", nDone, nTotal);
    return s;
}

} // namespace

CWaitForOutputToFinishDialog::CWaitForOutputToFinishDialog(CCriticalSection& lock, std::atomic<bool>& bCancel,
                                                           QWidget* pParent)
    : CKwTemplateDialog(130, CSize(176, 67), u"メイリオ", 8, pParent), m_lock(lock), m_bCancel(bCancel)
{
    setWindowTitle(QString::fromUtf16(u"テロップフォント置換"));
    // Grey background with white text for the dialog and its statics.
    SetCtlColorHandler(&OnDialogStaticCtlColor);
}

CWaitForOutputToFinishDialog::~CWaitForOutputToFinishDialog() = default;

BOOL CWaitForOutputToFinishDialog::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    const DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
    CreateItems({
        {IDCANCEL, u"BUTTON", u"キャンセル", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 119, 46, 50, 14},
        {0, u"STATIC", u"変換処理中です。お待ちください。", kLabel, 7, 9, 102, 8},
        {0, u"STATIC", u"中止する場合は [キャンセル] をクリックしてください。", kLabel, 7, 31, 162, 8},
        {IDC_PROGRESS, u"STATIC", u"", kLabel, 116, 9, 53, 8},
    });
    if (auto* pButton = dynamic_cast<CCptDrawButton*>(GetDlgItem(IDCANCEL))) pButton->m_nToolProfile = 1;
    GetDlgItem(IDC_PROGRESS)->SetWindowText(ProgressText(0, m_nTotal));
    if (m_bEndRequested.load())
        QMetaObject::invokeMethod(this, [this] { if (IsModalRunning()) EndDialog(IDOK); }, Qt::QueuedConnection);
    return TRUE;
}

void CWaitForOutputToFinishDialog::showEvent(QShowEvent* pEvent)
{
    CKwTemplateDialog::showEvent(pEvent);
    m_bShown.store(true);
}

void CWaitForOutputToFinishDialog::SetTotal(int nTotal)
{
    m_nTotal = nTotal;
    if (CWnd* pItem = GetDlgItem(IDC_PROGRESS)) pItem->SetWindowText(ProgressText(0, m_nTotal));
}

void CWaitForOutputToFinishDialog::SetProgress(int nDone)
{
    if (CWnd* pItem = GetDlgItem(IDC_PROGRESS)) pItem->SetWindowText(ProgressText(nDone, m_nTotal));
}

void CWaitForOutputToFinishDialog::OnCancel()
{
    std::lock_guard<CCriticalSection> guard(m_lock);
    m_bClosing = true;
    m_bCancel.store(true);
    EndDialog(IDCANCEL);
}

int CWaitForOutputToFinishDialog::RunModal()
{
    const int nResult = DoModal();
    {
        std::lock_guard<std::mutex> guard(m_endMutex);
        m_bEnded = true;
    }
    m_endCv.notify_all();
    return nResult;
}

void CWaitForOutputToFinishDialog::PostTotal(int nTotal)
{
    QMetaObject::invokeMethod(this, [this, nTotal] { SetTotal(nTotal); }, Qt::QueuedConnection);
}

void CWaitForOutputToFinishDialog::PostProgress(int nDone)
{
    std::lock_guard<CCriticalSection> guard(m_lock);
    if (!m_bShown.load() || m_bClosing) return;
    QMetaObject::invokeMethod(this, [this, nDone] { SetProgress(nDone); }, Qt::QueuedConnection);
}

bool CWaitForOutputToFinishDialog::WaitShown(int nMilliseconds)
{
    for (int nWaited = 0; !m_bShown.load(); nWaited += 5) {
        if (nWaited >= nMilliseconds) {
            GetLogger().Write(1, 0, CString(), u"Wait dialog not shown; the run goes on without it.", 2, 1);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void CWaitForOutputToFinishDialog::CloseWaitDialog()
{
    {
        std::lock_guard<CCriticalSection> guard(m_lock);
        if (m_bClosing) return;
        WaitShown();
        // The queued end runs after any Cancel that waited for the lock; a
        // dialog already ended ignores it, one not yet up ends when it is.
        m_bEndRequested.store(true);
        QMetaObject::invokeMethod(
            this, [this] { if (IsModalRunning() && !m_bClosing) EndDialog(IDOK); }, Qt::QueuedConnection);
    }
    std::unique_lock<std::mutex> lock(m_endMutex);
    m_endCv.wait(lock, [this] { return m_bEnded; });
}

int RunWithWaitDialog(CWaitForOutputToFinishDialog& dialog, const std::function<void()>& fnRun)
{
    QEventLoop rest;
    std::atomic<bool> bDone {false};
    std::thread worker([&] {
        fnRun();
        bDone.store(true);
        QMetaObject::invokeMethod(&rest, [&rest] { rest.quit(); }, Qt::QueuedConnection);
    });
    const int nResult = dialog.RunModal();
    // After a Cancel the run finishes its file: the windows are repainted
    // meanwhile (the wait dialog goes at once) but take no input, as while
    // the wait dialog was up. A quit posted before this point was sent
    // after bDone was set, so the loop never waits for one that came.
    if (!bDone.load()) rest.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return nResult;
}

namespace {

class CDialogProgress : public IRunWaitProgress {
public:
    explicit CDialogProgress(CWaitForOutputToFinishDialog& dialog) : m_dialog(dialog) {}
    void SetProgress(int nDone) override { m_dialog.PostProgress(nDone); }
    void Close() override { m_dialog.CloseWaitDialog(); }

private:
    CWaitForOutputToFinishDialog& m_dialog;
};

} // namespace

void CRunWaitDialogHost::Run(int nTotal, std::atomic<bool>& bCancel,
                             const std::function<void(IRunWaitProgress&)>& fnRun)
{
    CWaitForOutputToFinishDialog dialog(m_lock, bCancel, m_pOwner);
    dialog.SetTotal(nTotal);
    CDialogProgress progress(dialog);
    // Closed again after the run, so a run that ends without closing never
    // leaves the GUI thread in the modal loop.
    RunWithWaitDialog(dialog, [&] {
        fnRun(progress);
        progress.Close();
    });
}

} // namespace OVRIN::QvoFontChanger
