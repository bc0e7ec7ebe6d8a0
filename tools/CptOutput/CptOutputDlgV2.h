#pragma once
// "Lumora 連番出力" (dialog 138): the small progress dialog of an output or a
// frame count. It prepares the engine and starts the worker in
// OnInitDialog, shows the stage, the count and the bar every 100 ms, and
// closes itself once the worker has ended; the application then reads the
// result code and the frame total. No key closes it: only the cancel
// button, with its confirmation. GUI thread only.

#include <QTimer>

#include <memory>

#include "editor/controls/KwTemplateDialog.h"
#include "tools/CptOutput/CptOutputSettings.h"

class CCptDrawProgressCtrl;
class CCptOutputWorker;

class CCptOutputDlgV2 : public CKwTemplateDialog {
public:
    enum { IDC_PROGRESS = 1000, IDC_STAGE = 1004, IDC_COUNT = 1005, IDC_TEXT2 = 1006, IDC_TEXT1 = 1075,
           IDC_CANCEL = 1078 };

    explicit CCptOutputDlgV2(const CCptOutputSettings& settings, QWidget* pParent = nullptr);
    ~CCptOutputDlgV2() override;

    BOOL OnCommand(UINT nID) override;
    // The cancel button: asks, and on OK lets the worker see the cancel.
    void OnBnClickedCancel();
    // Timer 200.
    void OnTimer();

    int GetResult() const { return m_nResult; }
    int GetTotal() const { return m_nTotal; }
    const CString& GetRefusal() const { return m_strRefusal; }
    CCptOutputWorker* GetWorker() const { return m_pWorker.get(); }
    CCptDrawProgressCtrl* GetProgress() const { return m_pProgress; }
    CWnd* Item(UINT nID) const { return GetDlgItem(static_cast<int>(nID)); }

protected:
    BOOL OnInitDialog() override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void OnCancel() override;

private:
    CCptOutputSettings m_settings;
    std::unique_ptr<CCptOutputWorker> m_pWorker;
    CCptDrawProgressCtrl* m_pProgress = nullptr;
    QTimer m_timer;
    int m_nResult = 0;
    int m_nTotal = 0;
    CString m_strRefusal;
    bool m_bClosing = false;
};
