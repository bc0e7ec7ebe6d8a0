#pragma once
// The movie maker's progress dialog (102): it binds the render library,
// opens the caption, starts the library's movie writer and polls it every
// 30 ms until the write ends or the operator cancels; at the end the movie
// is shown in the file manager. GUI thread only.

#include <memory>

#include <QEventLoop>
#include <QTimer>

#include "platform/NamedSync.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/TermSignal.h"
#include "tools/VyrMovieMaker64/VyrMovieMakerApp.h"
#include "tools/VyrMovieMaker64/VyrRenderBinding.h"

class QLabel;
class QProgressBar;
class QPushButton;

class CVyrMovieMakerDlg : public CDialogEx {
public:
    enum { IDD = 102, IDC_PROGRESS = 1000, IDC_COUNT = 1001, ID_CANCEL = 2, ID_TIMER = 200 };

    explicit CVyrMovieMakerDlg(const CVyrMovieMakerArgs& args);
    ~CVyrMovieMakerDlg() override;

    // Makes and shows the dialog and runs until it closes itself.
    int DoModal();
    // The Cancel button's command (also posted by the dialog itself).
    void OnCancel();
    // SIGTERM: the write is cancelled without asking (its temporary goes)
    // and the dialog ends as after a cancel; a box open meanwhile closes.
    void OnTerminate();

    QLabel* CountText() const { return m_pCount; }
    QProgressBar* Progress() const { return m_pProgress; }
    QPushButton* CancelButton() const { return m_pCancel; }
    bool IsPolling() const { return m_timer.isActive(); }

protected:
    BOOL OnInitDialog() override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    bool StartWrite();
    void Fail(const CString& strMessage, bool bLog);
    void PostCancel();
    void OnTimer();
    void Log(const char16_t* pszText);
    void EndDialog();

    CVyrMovieMakerArgs m_args;
    CVyrRenderBinding m_render;
    VYRQVOHANDLE m_hQvo = nullptr;
    // Of this process only: a name would share it with every other movie
    // maker, and any program of the user could set it.
    CKwNamedEvent m_finished;
    QTimer m_timer;
    QEventLoop m_loop;
    bool m_bEnded = false;
    bool m_bTerminating = false;
    std::unique_ptr<CKwTermSignal> m_pTerm;
    QLabel* m_pCount = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pCancel = nullptr;
};
