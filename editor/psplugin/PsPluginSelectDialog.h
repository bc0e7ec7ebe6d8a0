#pragma once
// "プラグイン選択" (dialog 267): the list of registered filter plug-ins,
// kept in "Plugin.dat" beside the program, where the operator adds and
// removes files and picks the one to run. Files are listed from their PiPL
// read as data; none is loaded here. The list file is rewritten after each
// addition and removal, so changes survive a cancel. GUI thread only; modal.

#include <vector>

#include "editor/controls/CptDrawListBox.h"
#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"

class CPsPluginSelectDialog : public CKwTemplateDialog, public CDialogTestHook<CPsPluginSelectDialog> {
public:
    explicit CPsPluginSelectDialog(QWidget* pParent = nullptr);
    ~CPsPluginSelectDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    // The plug-in file chosen, after IDOK.
    CString GetPluginPath() const { return m_strPluginPath; }

    BOOL OnCommand(UINT nID) override;
    void OnAdd();
    void OnDelete();
    void OnOK() override;
    void SavePluginList();
    // The line the list shows for a file, and whether it is a filter.
    static CString GetPSPluginInfo(const CString& strPath, UINT& nValid);
    // "Plugin.dat" in the program folder.
    static CString PluginListPath();

    CString m_strPluginPath;
    std::vector<CString> m_arrPaths;
    std::vector<UINT> m_arrValid;
    CCptDrawListBox m_lbPlugins;   // 6901

protected:
    BOOL OnInitDialog() override;
};
