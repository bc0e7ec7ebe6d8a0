#pragma once
// COutctrlMngDebugDlg: the output manager's timing window "出力デバッグ":
// the board's frame counters of each line's on-air channel, the twelve
// stopwatches of each line's renderer and the position of every movie
// player in use, as one monospaced table rebuilt every 33 ms under the
// manager's lock and set only when it changed. A click on the table
// restarts the stopwatches. Resizable; the table fills the window. Enter,
// Esc and the close box ask the manager to close the window. GUI thread
// only.

#include <mutex>

#include "platform/CString.h"
#include "platform/qt/Dialog.h"

class CStatic;
class QTimer;

namespace ovrin::plumo {
class CVacOutputManager;
}

class COutctrlMngDebugDlg : public CDialogEx {
public:
    enum { IDD = 2012 };
    enum : int { IDC_TABLE = 2045 };
    static constexpr UINT TIMER_TABLE = 200;

    explicit COutctrlMngDebugDlg(QWidget* pParent = nullptr);
    ~COutctrlMngDebugDlg() override;

    // The manager's lock comes with the manager.
    void SetOwner(ovrin::plumo::CVacOutputManager* pOwner, std::recursive_mutex* pLock)
    {
        m_pOwner = pOwner;
        m_pLock = pLock;
    }
    ovrin::plumo::CVacOutputManager* GetOwner() const { return m_pOwner; }
    CWnd* GetDlgItem(int nID) const;
    // A tick of the table timer; other ids do nothing.
    void OnTimer(UINT nIDEvent);
    void OnClickTable();
    // The item of the table's context menu: an interactive resize.
    void OnSizeCommand();
    void OnOK();
    void OnCancel();

protected:
    BOOL OnInitDialog() override;
    bool event(QEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    CString BuildTable();

    ovrin::plumo::CVacOutputManager* m_pOwner = nullptr;
    std::recursive_mutex* m_pLock = nullptr;
    CString m_strShown;
    CStatic* m_pTable = nullptr;
    QTimer* m_pTimer = nullptr;
};
