#pragma once
// "フォント置換ツール" (dialog 102), the font replacer's main window: here the
// shell that owns the work object's start-up parts (the default-folder
// strategy, the two server folder providers, the server controller and the
// run's lock), the two ways of choosing the targets and the mirrored log.
// GUI thread only.

#include <memory>

#include "editor/controls/KwTemplateDialog.h"
#include "tools/QvoFontChanger/FontReplaceWork.h"
#include "tools/QvoFontChanger/QvoLogger.h"

class CCptDrawListBox;

namespace OVRIN::QvoFontChanger {

class CQvoFontChangerDlg : public CKwTemplateDialog, private IDefaultFolderDialog {
public:
    enum { IDC_PROGRAM_RADIO = 1000, IDC_FOLDER_RADIO = 1001, IDC_PROGRAM_EDIT = 1002, IDC_FOLDER_EDIT = 1003,
           IDC_PROGRAM_PICK = 1004, IDC_FOLDER_PICK = 1005, IDC_LOG = 1014 };

    // Takes the strategy; strExeFolder ends with its separator.
    CQvoFontChangerDlg(DefaultFolder* pDefaultFolder, const CString& strExeFolder, QWidget* pParent = nullptr);
    ~CQvoFontChangerDlg() override;

    FontReplaceWork& Work() { return *m_pWork; }

protected:
    BOOL OnInitDialog() override;

private:
    void HideItem(int nId) override;
    void SetItemText(int nId, const CString& strText) override;
    void BringToForeground() override;

    CString m_strExeFolder;
    std::unique_ptr<FontReplaceWork> m_pWork;
    CCptDrawListBox* m_pLog = nullptr;
    std::unique_ptr<ILogListBox> m_pLogTarget;
};

// The application: start-up, the modal main dialog and the end lines; the
// program's exit code.
int RunQvoFontChanger(int argc, char** argv);

} // namespace OVRIN::QvoFontChanger
