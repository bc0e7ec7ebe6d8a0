#pragma once
// "一括入力　外部出力" (template 278): the output folder and the two options
// of a package's output. The folder starts from the setting
// PackageOutputFolder; the dialog writes no setting, and both boxes start
// unchecked each time it opens. The opener reads the members after IDOK.

#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"

class CButton;

class CPackageOutputDialog : public CKwTemplateDialog, public CDialogTestHook<CPackageOutputDialog> {
public:
    explicit CPackageOutputDialog(QWidget* pParent = nullptr);
    ~CPackageOutputDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    CString m_strOutputFolder;
    // The package folder's own name, appended by "一括データ名追加".
    CString m_strBatchDataName;
    int m_nOutputQvo = 0;
    int m_nSelectedOnly = 0;

    BOOL OnCommand(UINT nID) override;
    void OnBrowseFolder();
    void OnAddBatchName();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CButton* CheckBox(UINT nID) const;
};
