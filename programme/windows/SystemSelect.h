#pragma once
// The line choice of CFileSelectAbc (dialog 12034, "系統選択"): eight line
// boxes of which one is picked; OK needs a pick. The pick (its box text and
// line suffix) stays in the dialog until the next run, Cancel, the close
// box or the engine's clear. Enter and Escape do nothing. GUI thread only.

#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWStatic.h"

class CQvsScSelectInit;

class CSystemSelect : public CKwTemplateDialog {
public:
    static constexpr UINT IDD = 12034;
    static constexpr int IDC_GROUP = 1014, IDC_LINE_FIRST = 1116;

    explicit CSystemSelect(QWidget* pParent = nullptr);
    ~CSystemSelect() override;

    int DoModal();
    void OnLineBoxClicked(int i);
    void OnBnClickedBtnOk();
    void OnBnClickedBtnCan();
    // The close box.
    void OnClose();
    void ClearChoice();

    CKWButton m_btnOk, m_btnCancel;
    CKWButton m_lineBoxes[8];     // 1116..1119 the A side, 1120..1123 the B side
    CString m_strSelectText;
    CString m_strSelectSuffix;
    KWStatic* m_pCaption = nullptr;
    CQvsScSelectInit* m_pEngine = nullptr;   // not owned
    CStatic m_group;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT nID) override;
    void OnPaint() override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void Log(const CString& strText, int nType) const;
};
