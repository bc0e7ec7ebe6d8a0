#pragma once
// The search box of the date-style playlist selection window (528,
// "番組検索"): it searches nothing itself. Each "次を検索(&F)" keeps the typed
// text and posts the find-next message to its parent, which selects the
// next matching programme while this dialog stays open. The window makes
// it once and keeps it, so the last text shows again at the next opening.
// GUI thread only.

#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWStatic.h"

class CQvsScSelectInit;
class CWnd;

class CFindProgramDialog : public CKwTemplateDialog {
public:
    static constexpr UINT IDD = 528;
    enum : int { IDC_LABEL = 1007, IDC_TEXT = 1167 };
    // WM_USER + 7, to the parent with both parameters 0.
    enum : UINT { WM_FIND_NEXT_PROGRAM = 0x0400 + 7 };

    explicit CFindProgramDialog(CWnd* pParent = nullptr);
    ~CFindProgramDialog() override;

    CString GetSearchText() const { return m_strSearchText; }
    // The edit's change: the find button follows whether it holds text.
    void OnTextChanged();

    CKWButton& GetFindButton() { return m_btnFind; }
    CKWButton& GetCancelButton() { return m_btnCancel; }
    KWStatic& GetLabel() { return m_label; }
    CKWEdit& GetEdit() { return m_edit; }

    BOOL OnCommand(UINT nID) override;

    CQvsScSelectInit* m_pEngine = nullptr;   // not owned

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;

private:
    void OnFindNext();

    CWnd* m_pParentWnd = nullptr;
    CKWButton m_btnFind;
    CKWButton m_btnCancel;
    KWStatic m_label;
    CKWEdit m_edit;
    CString m_strSearchText;
    bool m_bConnected = false;
};
