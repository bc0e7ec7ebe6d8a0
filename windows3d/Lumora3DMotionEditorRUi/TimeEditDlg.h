#pragma once
// "Time編集": moves and stretches the key-frame times of the whole scene,
// of one object or group, or of one motion, so that the old first and last
// key times land on the frames typed in. Optionally the takes move with
// them, and the link option keeps the span while the first frame moves.
// The two choices live in a record of the opener's, so that they survive
// between openings. Frames are two time units. GUI thread only.

#include <functional>

#include "editor/controls/KwTemplateDialog.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/Wnd.h"
#include "windows3d/uikit/ButtonImage.h"

class CEditorObject;

// The up-down control of a number edit: after each step the position is
// written into its edit, as a buddy edit shows it.
class CTimeEditSpin : public CSpinButtonCtrl {
public:
    CTimeEditSpin(QWidget* pParent, std::function<void()> fnStepped)
        : CSpinButtonCtrl(pParent), m_fnStepped(std::move(fnStepped)) {}

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    std::function<void()> m_fnStepped;
};

class CTimeEdit_Dlg : public CKwTemplateDialog {
public:
    enum : UINT {
        IDD = 6004, IDC_MIN_EDIT = 1010, IDC_MAX_EDIT = 1012, IDC_TAKES = 1073, IDC_LINK = 1074,
        IDC_TITLE = 6035, IDC_MIN_SPIN = 6036, IDC_MAX_SPIN = 6037
    };
    // WM_USER+1 codes to the parent after an edit.
    enum { kObjectEdited = 106, kMotionEdited = 105 };

    explicit CTimeEdit_Dlg(QWidget* pParent = nullptr);
    ~CTimeEdit_Dlg() override;

    // Set before DoModal; neither is owned.
    CEditorObject* m_pTarget = nullptr;
    // [0] link, [1] apply to takes; may be null.
    int* m_pOptions = nullptr;
    int m_nOldMin = 0;
    int m_nOldMax = 0;
    CStatic m_stcTitle;
    CTimeEditSpin m_spinMin;
    CTimeEditSpin m_spinMax;
    CButtonImage m_chkTakes;
    CButtonImage m_chkLink;
    CButtonImage m_btnOK;
    CButtonImage m_btnCancel;
    int m_nBusy = 0;

    CEdit m_editMin;
    CEdit m_editMax;
    CStatic m_stcMin;
    CStatic m_stcMax;

    // The position an up-down control shows: its edit's number, kept in
    // the range.
    int GetMinPos() const;
    int GetMaxPos() const;
    // Whether OnInitDialog refused the target (the dialog then ends with
    // IDCANCEL as soon as its loop runs).
    bool IsCancelledAtInit() const { return m_bCancelAtInit; }

    // The handlers of the message map, callable as the controls call them.
    void OnDeltaPosMin(int nPos, int nDelta);
    void OnChangeMin();
    void OnDeltaPosMax(int nPos, int nDelta);
    void OnChangeMax();
    void OnClickedLink();
    void OnOK() override;

protected:
    BOOL OnInitDialog() override;
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;

private:
    void SetPos(CSpinButtonCtrl& spin, CEdit& edit, int nPos);
    int PosOf(const CSpinButtonCtrl& spin, const CEdit& edit) const;
    void LoadOptions();
    void StoreOptions();
    void Refuse(const char16_t* pszText);
    void NotifyParent(int nCode);
    int Span() const { return m_nOldMax - m_nOldMin; }

    QWidget* m_pParentWnd;
    bool m_bCancelAtInit = false;
    bool m_bInitialised = false;
};
