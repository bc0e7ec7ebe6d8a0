#pragma once
// "Lumora 連番出力" (dialog 129): the operator's set-up of a run when no
// command line is given. The application fills m_values before DoModal
// and reads them back after IDOK; OK checks the fields in their order and
// keeps the dialog open with the first failure's message. GUI thread only.

#include "editor/controls/KwTemplateDialog.h"
#include "tools/CptOutput/CptOutputSettings.h"

class CInputDlg : public CKwTemplateDialog {
public:
    explicit CInputDlg(QWidget* pParent = nullptr);
    ~CInputDlg() override;

    BOOL OnCommand(UINT nID) override;
    CWnd* Item(UINT nID) const { return GetDlgItem(static_cast<int>(nID)); }

    // The controls' values taken into m_values (UpdateData(TRUE)).
    void TakeValues();
    // The enabling by mode and the sample file name, as the handlers renew
    // them.
    void UpdateEnabling();
    void UpdateSample();
    // The 16:9 link's handlers.
    void OnWidthChoice();
    void OnHeightChoice();
    void OnWidthPixelEdited();
    void OnHeightPixelEdited();
    void OnSourceBrowse();
    void OnFolderBrowse();
    void OnSwatchDblClk();

    CCptOutputInputValues m_values;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void ShowValues();
    int CheckedRadio(UINT nFirst, int nCount) const;
    void CheckRadio(UINT nFirst, int nCount, int nChecked);
    int EditNumber(UINT nID) const;
    void SetEditNumber(UINT nID, int n);
    void FocusControl(UINT nID);
    void Enable(UINT nID, bool bEnable);
    bool m_bLinkGuard = false;
    bool m_bShowing = false;
};
