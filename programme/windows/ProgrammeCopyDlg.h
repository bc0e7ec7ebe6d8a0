#pragma once
// "番組複写": asks for the name of the programme folder a programme is
// copied into. The caller sets the source programme's name and the engine
// and runs it modally: 0 when the name passed every check (GetName gives
// it), -1 when the operator cancelled (the Cancel button or the close box).
// The dialog copies nothing itself. Enter and Escape do nothing, so only
// the buttons end it. GUI thread only.

#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWStatic.h"

class CQvsScSelectInit;

class CCpyProgram : public CKwTemplateDialog {
public:
    static constexpr UINT IDD = 12032;
    enum : int { IDC_LABEL = 1007, IDC_NAME = 1167 };

    explicit CCpyProgram(QWidget* pParent = nullptr);
    ~CCpyProgram() override;

    CString GetName() const { return m_strNewName; }

    BOOL OnCommand(UINT nID) override;
    void OnBnClickedOk();

    CKWButton& GetOkButton() { return m_ok; }
    CKWButton& GetCancelButton() { return m_cancel; }
    CKWEdit& GetNameEdit() { return m_edit; }
    KWStatic& GetLabel() { return m_label; }

    // ---- set by the caller before DoModal
    CString m_strSourceName;
    CQvsScSelectInit* m_pEngine = nullptr;   // not owned

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnPaint() override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void Refuse(const CString& strText, const CString& strCaption);
    void FocusName();

    CString m_strNewName;
    CKWButton m_ok;
    CKWButton m_cancel;
    KWStatic m_label;
    CKWEdit m_edit;
};
