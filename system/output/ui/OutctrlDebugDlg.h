#pragma once
// COutctrlDebugDlg: the debug window "出力デバッグ" of one output control:
// its standby and play statuses, refreshed every 50 ms and written only
// when they changed, and a button that clears the output and its standby.
// Enter, Esc and the close box ask the owner to close the window, which
// the owner's CloseDebugWindow destroys. Controls are found by their ids
// (GetDlgItem, and the object name). GUI thread only.

#include "platform/qt/Dialog.h"
#include "system/output/OutputCtrlEnums.h"

class CButton;
class CStatic;
class QTimer;

namespace ovrin::plumo {
class IOutputCtrl;
}

class COutctrlDebugDlg : public CDialogEx {
public:
    enum { IDD = 2010 };
    enum : int { IDC_STANDBY_STATUS = 2000, IDC_PLAY_STATUS = 2001, IDC_CLEAR = 2009 };
    static constexpr UINT TIMER_STATUS = 200;

    explicit COutctrlDebugDlg(QWidget* pParent = nullptr);
    ~COutctrlDebugDlg() override;

    void SetOwner(ovrin::plumo::IOutputCtrl* pOwner) { m_pOwner = pOwner; }
    ovrin::plumo::IOutputCtrl* GetOwner() const { return m_pOwner; }
    CWnd* GetDlgItem(int nID) const;
    // A tick of the status timer (any id).
    void OnTimer(UINT nIDEvent);
    void OnClear();
    // Enter and Esc; both ask the owner to close the window.
    void OnOK();
    void OnCancel();

protected:
    BOOL OnInitDialog() override;
    bool event(QEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    // The owner destroys this window: the request leaves the window's own
    // event handling first.
    void AskOwnerToClose();

    ovrin::plumo::IOutputCtrl* m_pOwner = nullptr;
    // Error, so an Error reported at the first tick shows an empty label
    // until the status changes.
    ovrin::plumo::StandbyStatus m_nStandbyStatus = ovrin::plumo::StandbyStatus::Error;
    ovrin::plumo::PlayStatus m_nPlayStatus = ovrin::plumo::PlayStatus::Error;
    CStatic* m_pStandby = nullptr;
    CStatic* m_pPlay = nullptr;
    CButton* m_pClear = nullptr;
    QTimer* m_pTimer = nullptr;
};
