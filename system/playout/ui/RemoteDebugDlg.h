#pragma once
// CRemoteDebugDlg: the debug window "出力デバッグ" of a remote playout
// engine: the engine's log level, which the operator may change, its Next,
// OA and Out stage statuses, refreshed every 30 ms and written only when
// they changed, and a button that cancels the waiting take. Controls are
// found by their ids (GetDlgItem, and the object name). GUI thread only.

#include "platform/qt/Dialog.h"

class CButton;
class CComboBox;
class CKwVideoBase;
class CStatic;
class QTimer;

class CRemoteDebugDlg : public CDialogEx {
public:
    enum { IDD = 2009 };
    enum : int {
        IDC_NEXT_STATUS = 2000,
        IDC_OA_STATUS = 2001,
        IDC_OUT_STATUS = 2002,
        IDC_LOG_LEVEL = 2005,
        IDC_CANCEL_TAKE = 2009,
    };
    static constexpr UINT TIMER_STATUS = 99;

    explicit CRemoteDebugDlg(QWidget* pParent = nullptr);
    ~CRemoteDebugDlg() override;

    void SetOwner(CKwVideoBase* pOwner) { m_pOwner = pOwner; }
    CKwVideoBase* GetOwner() const { return m_pOwner; }
    CWnd* GetDlgItem(int nID) const;
    // A tick of the status timer; other ids do nothing.
    void OnTimer(UINT nIDEvent);
    // The operator chose a log level.
    void OnSelchangeLogLevel();
    void OnCancelTake();

protected:
    BOOL OnInitDialog() override;

private:

    CKwVideoBase* m_pOwner = nullptr;
    int m_nLogLevel = -1;
    int m_nNextStatus = -1;
    int m_nOAStatus = -1;
    int m_nOutStatus = -1;
    CComboBox* m_pLogLevel = nullptr;
    CStatic* m_pNext = nullptr;
    CStatic* m_pOA = nullptr;
    CStatic* m_pOut = nullptr;
    CButton* m_pCancel = nullptr;
    QTimer* m_pTimer = nullptr;
};
