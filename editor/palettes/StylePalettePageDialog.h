#pragma once
// The page settings dialog (template 270) of a style or object palette
// page: its title, icon and page lock. The title names the page's file, so
// it is checked as it is typed. GUI thread only.

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/KwTemplateDialog.h"

class CStylePalettePageDialog : public CKwTemplateDialog {
public:
    explicit CStylePalettePageDialog(QWidget* pParent = nullptr);
    ~CStylePalettePageDialog() override;

    // Takes the edit's text as the title and shows its status; true when a
    // page may carry it.
    bool CheckTitle();

    CString m_strFolder;
    CString m_strTitle;
    CString m_strOrgTitle;
    int m_nIcon = 0;
    int m_nPageLock = 0;

    CCptDrawStatic m_stTitleLabel;   // 7102
    CCptDrawEdit m_edTitle;          // 7103
    CCptDrawStatic m_stStatus;       // 7104
    CCptDrawStatic m_stIconLabel;    // 7105
    CCptDrawComboBox m_cbIcon;       // 7106
    CCptDrawButton m_btPageLock;     // 7107
    CCptDrawButton m_btOK;           // 1
    CCptDrawButton m_btCancel;       // 2

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
