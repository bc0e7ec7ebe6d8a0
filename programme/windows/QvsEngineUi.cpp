/*
 * Carries out the engine's window requests with Qt widgets. OpenProgress makes a dialog and wraps
 * it in a CQvsDialogProgress, through which the run sets texts and position, pumps messages and
 * polls for Cancel; questions are put in boxes and the answer comes back as an int. The wrapper
 * can also drive a dialog it does not own, which must then outlive it.
 */
#include "programme/windows/QvsEngineUi.h"

#include "platform/MessageBox.h"
#include "programme/data/QvsFiles.h"
#include "programme/editors/CopyConflictBox.h"
#include "programme/windows/ProgressDialog.h"

#include <QApplication>
#include <QPointer>

CQvsDialogProgress::CQvsDialogProgress(CProgressDialog& dialog, const CQvsScSelectInit* pEngine)
    : m_dialog(dialog), m_pEngine(pEngine)
{
}

// m_pOwned is declared before m_dialog and so is filled first; in the other order the reference
// would be taken from an empty pointer. pOwned must not be null.
CQvsDialogProgress::CQvsDialogProgress(std::unique_ptr<CProgressDialog> pOwned, const CQvsScSelectInit* pEngine)
    : m_pOwned(std::move(pOwned)), m_dialog(*m_pOwned), m_pEngine(pEngine)
{
}

// An owned dialog goes down with its run, which enables its owner again.
CQvsDialogProgress::~CQvsDialogProgress() = default;

void CQvsDialogProgress::SetText1(const CString& strText)
{
    m_dialog.GetDlgItem(CProgressDialog::kText1Id)->SetWindowText(strText);
}

void CQvsDialogProgress::SetText2(const CString& strText)
{
    m_dialog.GetDlgItem(CProgressDialog::kText2Id)->SetWindowText(strText);
}

void CQvsDialogProgress::SetRange(int nUpper)
{
    m_dialog.Position = 0;
    m_dialog.RangeUpper = nUpper;
    m_dialog.m_progress.SetRange32(0, nUpper);
    m_dialog.Step = 1;
    m_dialog.m_progress.SetStep(1);
}

void CQvsDialogProgress::SetPos(int nPos) { m_dialog.m_progress.SetPos(nPos); }

int CQvsDialogProgress::GetPos() { return m_dialog.m_progress.GetPos(); }

void CQvsDialogProgress::PumpMessages() { m_dialog.PumpMessages(); }

int CQvsDialogProgress::TakeCancel()
{
    // A request is reported once: later calls give 0 until the flag is set again.
    const int n = m_dialog.CancelRequested;
    m_dialog.CancelRequested = 0;
    return n;
}

int CQvsDialogProgress::AskCancel()
{
    return ShowMessageBox(u"処理を中断しますか?", u"中断確認", MB_YESNO | MB_ICONQUESTION);
}

int CQvsDialogProgress::AskOverwrite(const CString& strFolder)
{
    CMessageBox box(strFolder, &m_dialog);
    box.m_pEngine = const_cast<CQvsScSelectInit*>(m_pEngine);
    return static_cast<int>(box.DoModal());
}

void CQvsDialogProgress::TakeFocus()
{
    m_dialog.activateWindow();
    m_dialog.setFocus();
}

CQvsEngineUi::CQvsEngineUi(QWidget* pWindow, const CQvsScSelectInit* pEngine) : m_pWindow(pWindow), m_pEngine(pEngine)
{
}

std::unique_ptr<IQvsProgress> CQvsEngineUi::OpenProgress(int nResourceId)
{
    auto pDialog = std::make_unique<CProgressDialog>(nResourceId);
    // On failure the dialog just made is destroyed here and the caller gets null.
    if (pDialog->Create(m_pWindow) != 1) return nullptr;
    return std::make_unique<CQvsDialogProgress>(std::move(pDialog), m_pEngine);
}

int CQvsEngineUi::MessageBox(const CString& strText, const CString& strCaption, UINT nType)
{
    return ShowMessageBox(strText, strCaption, nType);
}

std::function<void()> CQvsEngineUi::KeepFocus()
{
    // QPointer turns null if the widget is destroyed during the run, so the returned function then
    // does nothing, as it does when no widget had the focus.
    QPointer<QWidget> pFocus = QApplication::focusWidget();
    return [pFocus] {
        if (pFocus && pFocus->isEnabled()) pFocus->setFocus();
    };
}
