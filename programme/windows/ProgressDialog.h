#pragma once
// The small modeless window of the library's long file operations: an
// animation, two text lines, a bar and "キャンセル". It runs nothing itself:
// the operation creates it, writes its texts and bar, pumps the waiting
// events between its steps and reads (and clears) CancelRequested. While it
// is up its owner window takes no input; the dialog enables the owner again
// only when it was the one that disabled it, so two dialogs up at once each
// restore what they changed. GUI thread only.

#include <cstdint>

#include <QPointer>

#include "platform/CString.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ProgressCtrls.h"

class CProgressDialog : public CDialogEx {
public:
    static constexpr UINT IDD = 514;
    static constexpr int kAnimateId = 1041, kProgressId = 1042, kText1Id = 1043, kText2Id = 1044;

    explicit CProgressDialog(int nResourceId);
    ~CProgressDialog() override;

    // 1 with the dialog shown and its owner (the parent's top-level window,
    // else the application's main window) disabled when it was enabled;
    // 0 when the window could not be made, the owner then as it was.
    int Create(QWidget* pParent);
    // Enables the owner this dialog disabled and takes the window down.
    virtual BOOL DestroyWindow();
    // Handles every waiting event and posted message; keys and clicks meant
    // for the dialog reach it, the disabled owner takes none.
    void PumpMessages();
    // Controls 1041 to 1044 and the Cancel button (2); null for another id.
    CWnd* GetDlgItem(int nID);
    bool IsCreated() const { return m_bCreated; }

    // The text of the line an operation is working on.
    CString GetLineText() const { return m_strLineText; }
    void SetLineText(const CString& strText) { m_strLineText = strText; }

    CAnimateCtrl m_animate;
    CProgressCtrl m_progress;
    int32_t ResourceId;
    int32_t Position = 0;
    int32_t RangeUpper = 100;
    int32_t Step = 1;
    CString TitleText;
    int32_t CancelRequested = 0;
    int32_t OwnerDisabled = 0;
    // The owner found by Create.
    QPointer<QWidget> m_pParentWnd;

protected:
    virtual void DoDataExchange();
    BOOL OnInitDialog() override;
    virtual void OnOK();
    virtual void OnCancel();
    void OnPaint() override;
    void OnSetText() override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    CStatic m_text2;
    CStatic m_text1;
    CButton m_cancel;
    CString m_strLineText;
    bool m_bCreated = false;
};
