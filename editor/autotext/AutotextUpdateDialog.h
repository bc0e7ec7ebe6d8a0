#pragma once
// "リアルタイム更新": the editor as an unattended updater. While it runs,
// every interval it applies the autotext to every open caption that has a
// file, saves each caption that changed over its file and logs a line for
// it, newest first.

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawListBox.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"

#include <QTimer>

class CAutotextUpdateDialog : public CKwTemplateDialog, public CDialogTestHook<CAutotextUpdateDialog> {
public:
    explicit CAutotextUpdateDialog(QWidget* pParent = nullptr);
    ~CAutotextUpdateDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    // Seconds to the next pass and between passes; both 0 while stopped.
    int m_nCountdown = 0;
    int m_nInterval = 0;

    CCptDrawStatic m_stInterval;
    CCptDrawEdit m_edInterval;
    CCptDrawStatic m_stSeconds;
    CCptDrawButton m_btnStart;
    CCptDrawStatic m_stHistory;
    CCptDrawListBox m_listHistory;
    CCptDrawStatic m_stStatus;
    // Timer 200: one tick a second while running.
    QTimer m_timer;

    // Starts with the interval in the box, or stops.
    void OnStartStop();
    // WM_TIMER: only timer 200 is the dialog's own.
    void OnTimer(UINT nIDEvent);
    // Applies the autotext to every open caption with a file; saves and
    // logs those that changed.
    void UpdatePass();

protected:
    BOOL OnInitDialog() override;

private:
    void ShowStatus(const CString& strText);
};
