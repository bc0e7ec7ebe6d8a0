#pragma once
// Progress of a long operation over a counted list of items. Modal for the
// operator (owner and main window disabled while it is up) without a loop
// of its own: the caller does one item at a time and lets the dialog handle
// what is waiting in between through PumpMessages. GUI thread only.

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawStatic.h"
#include "platform/qt/Dialog.h"

class QProgressBar;

class CCountStatusDialog : public CDialogEx {
public:
    explicit CCountStatusDialog(QWidget* pParent = nullptr);
    ~CCountStatusDialog() override;

    // 1 when the dialog runs; 0 when it could not be made, with the owner
    // and the main window as they were.
    int Begin();
    // Handles what is waiting; answers the modal result: 2 once the
    // operator confirmed cancelling, -1 after a quit request (posted again
    // for the application's loop), another value while the work may go on.
    int PumpMessages();
    // Ends the dialog, gives the owner back its input and returns to idle.
    void Finish();

    QProgressBar* m_progress = nullptr;
    CCptDrawStatic m_staticCount;
    CCptDrawStatic m_staticText;
    CCptDrawButton m_btnCancel;

    // -1 idle, 0 beginning, 1 created, 2 running, 3 ended.
    int m_nState = -1;
    int m_nMax = 0;

    void EndDialog(int nResult);
    int GetModalResult() const { return m_nModalResult; }

protected:
    BOOL OnInitDialog() override;
    virtual void OnCancel();
    void OnPaint() override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    bool eventFilter(QObject* pObj, QEvent* pEvent) override;

private:
    QWidget* m_pOwner = nullptr;
    CWnd* m_pMainWnd = nullptr;
    bool m_bMainDisabled = false;
    bool m_bOwnerDisabled = false;
    bool m_bShowPending = false;
    bool m_bModal = false;
    int m_nModalResult = -1;
    bool m_bCreated = false;
};
