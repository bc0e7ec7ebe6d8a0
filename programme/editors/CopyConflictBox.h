#pragma once
// The question the selection windows' copy routines ask when a copy's
// destination folder already exists: clear it (6), copy over it (7), do
// either for every later conflict of the run (1186, 1187), or skip the
// folder (2, also Escape and the close box). Modal; the owner makes it on
// its stack with the destination path. With the engine set it wears the
// engine's skinned controls and face colour; without one it keeps the
// plain controls. GUI thread only.

#include <memory>
#include <vector>

#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"

class CQvsScSelectInit;

class CMessageBox : public CKwTemplateDialog {
public:
    static constexpr UINT IDD = 515;
    enum : int {
        IDC_CLEAR = 6, IDC_OVERWRITE = 7, IDC_CLEAR_ALL = 1186, IDC_OVERWRITE_ALL = 1187, IDC_SKIP = 2,
        IDC_ICON = 1188, IDC_PATH = 1002, IDC_TEXT1 = 1007, IDC_TEXT2 = 1008,
    };

    // strPath: the existing destination folder; a trailing backslash is
    // not shown.
    CMessageBox(const CString& strPath, QWidget* pParent);
    ~CMessageBox() override;

    BOOL OnCommand(UINT nID) override;

    CQvsScSelectInit* m_pEngine = nullptr;   // set before DoModal; not owned
    CString m_strPath;

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;

private:
    std::vector<std::unique_ptr<CWnd>> m_controls;
    std::unique_ptr<CKwImageList> m_pIconList;
};
