#pragma once
// "テロップフォント置換" (dialog 130): the wait dialog of a replacement run.
// It runs modally on the GUI thread while the run works on its own thread;
// the run reaches it only through the Post/Close calls, which queue their
// work onto the GUI thread, so the run never waits for that thread while it
// holds the run's lock. Cancel sets the closing flag under the lock and the
// run's cancel flag.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "editor/controls/KwTemplateDialog.h"
#include "platform/CriticalSection.h"
#include "tools/QvoFontChanger/FontReplaceRun.h"

namespace OVRIN::QvoFontChanger {

class CWaitForOutputToFinishDialog : public CKwTemplateDialog {
public:
    enum { IDC_PROGRESS = 1011 };

    CWaitForOutputToFinishDialog(CCriticalSection& lock, std::atomic<bool>& bCancel, QWidget* pParent = nullptr);
    ~CWaitForOutputToFinishDialog() override;

    // GUI thread.
    void SetTotal(int nTotal);
    void SetProgress(int nDone);
    // Runs the dialog modally and marks its end for CloseWaitDialog.
    int RunModal();

    // The run's thread. PostProgress queues the display of nDone when the
    // dialog is shown and not closing; WaitShown gives false after the
    // bound. CloseWaitDialog ends the dialog unless Cancel did and waits
    // for its end.
    void PostTotal(int nTotal);
    void PostProgress(int nDone);
    bool WaitShown(int nMilliseconds = 10000);
    void CloseWaitDialog();

    bool IsShown() const { return m_bShown.load(); }
    bool IsClosing() const { return m_bClosing; }

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void showEvent(QShowEvent* pEvent) override;

private:
    CCriticalSection& m_lock;
    std::atomic<bool>& m_bCancel;
    std::atomic<bool> m_bShown {false};
    bool m_bClosing = false;   // under m_lock
    int m_nTotal = 0;          // GUI thread
    std::mutex m_endMutex;
    std::condition_variable m_endCv;
    bool m_bEnded = false;
    std::atomic<bool> m_bEndRequested {false};
};

// Runs fnRun on a thread of its own while the dialog runs modally on this
// (the GUI) thread; the dialog's result once both have ended.
int RunWithWaitDialog(CWaitForOutputToFinishDialog& dialog, const std::function<void()>& fnRun);

// A run's wait dialogs, one per target folder, modal over pOwner on the
// GUI thread while the folder's files are handled on a thread of their own.
class CRunWaitDialogHost : public IRunWaitDialog {
public:
    CRunWaitDialogHost(CCriticalSection& lock, QWidget* pOwner) : m_lock(lock), m_pOwner(pOwner) {}
    void Run(int nTotal, std::atomic<bool>& bCancel, const std::function<void(IRunWaitProgress&)>& fnRun) override;

private:
    CCriticalSection& m_lock;
    QWidget* m_pOwner;
};

} // namespace OVRIN::QvoFontChanger
