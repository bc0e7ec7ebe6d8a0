#pragma once
// The wait box the programme windows show while they carry a renamed
// programme folder into the order database and the user database: one
// line of text over a progress bar, modeless over its parent. The owner
// alone owns and deletes it: a close request neither hides nor frees it
// (the box had deleted itself on one while its owner still held it), and
// Enter and Escape neither confirm nor close it. GUI thread only.

#include "platform/CString.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ProgressCtrls.h"

#include <QPointer>

class CQvsScSelectInit;
class KWStatic;

class CMakeWaitDlg : public CDialogEx {
public:
    static constexpr UINT IDD = 12033;
    static constexpr int IDC_TEXT = 1205, IDC_PROGRESS = 1206;

    CMakeWaitDlg();
    ~CMakeWaitDlg() override;

    // Makes the box over the parent and shows it; nonzero when made.
    BOOL CreateShow(QWidget* pParent);
    // "電子発注ＤＢ、ユーザＤＢリネーム処理", shown at once.
    void SetRenameText();
    // One step of the bar once the box is made; from its upper bound the
    // bar starts again at 0.
    void StepProgress();

    KWStatic* GetLabel() const { return m_pLabel.get(); }
    CProgressCtrl& GetProgress() { return m_progress; }
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CQvsScSelectInit* m_pEngine = nullptr;   // set by the owner before CreateShow; not owned
    CString m_strText;
    int m_nReady = 0;

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    QPointer<QWidget> m_pParentWnd;
    std::unique_ptr<KWStatic> m_pLabel;
    CProgressCtrl m_progress;
};
