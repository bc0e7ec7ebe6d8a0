#pragma once
// "フォント置換ツール" (dialog 102), the font replacer's main window: the
// targets (a programme's line folders or one folder), the fonts the draw
// files use with a replacement chosen per tab, the run with its wait
// dialog, and the mirrored log. The run works on a thread of its own while
// the wait dialog is up; everything else runs on the GUI thread.

#include <functional>
#include <memory>

#include "editor/controls/KwTemplateDialog.h"
#include "tools/QvoFontChanger/FontExtraction.h"
#include "tools/QvoFontChanger/FontReplaceWork.h"
#include "tools/QvoFontChanger/QvoLogger.h"

class CCptDrawListBox;
class CCptDrawTabCtrl;
class CCptDrawStatic;
class CComboBox;

namespace OVRIN::QvoFontChanger {

class CQvoFontChangerDlg : public CKwTemplateDialog, private IDefaultFolderDialog {
public:
    enum {
        IDC_PROGRAM_RADIO = 1000, IDC_FOLDER_RADIO = 1001, IDC_PROGRAM_EDIT = 1002, IDC_FOLDER_EDIT = 1003,
        IDC_PROGRAM_PICK = 1004, IDC_FOLDER_PICK = 1005, IDC_TABS = 1006, IDC_EXTRACT = 1007, IDC_REPLACE = 1008,
        IDC_FROM_FONT = 1009, IDC_TO_FONT = 1010, IDC_FROM_SAMPLE = 1012, IDC_TO_SAMPLE = 1013, IDC_LOG = 1014,
        IDC_RATIO = 1015,
    };
    static constexpr const char16_t* kNoReplacement = u"(置換なし)";

    // Takes the strategy; strExeFolder ends with its separator.
    CQvoFontChangerDlg(DefaultFolder* pDefaultFolder, const CString& strExeFolder, QWidget* pParent = nullptr);
    ~CQvoFontChangerDlg() override;

    FontReplaceWork& Work() { return *m_pWork; }

    // The programme picker (the log name, this dialog as host): the chosen
    // broadcast path, "" on cancel. The program installs
    // OpenProgrammeSelection; a dialog given none, as in the tests, answers
    // as cancelled.
    using ScSelectOpen = std::function<CString(const CString& strLogName, QWidget* pHost)>;
    void SetScSelectOpen(ScSelectOpen fn) { m_fnScSelectOpen = std::move(fn); }
    // The folder picker: the chosen folder, "" on cancel; the system's by
    // default.
    using PickFolder = std::function<CString(QWidget* pOwner, const CString& strStart)>;
    void SetPickFolder(PickFolder fn) { m_fnPickFolder = std::move(fn); }

    BOOL OnCommand(UINT nID) override;
    // CBN_SELCHANGE of the replacement box and TCN_SELCHANGE of the tabs.
    void OnReplaceFontChange();
    void OnTabChange();
    // The system menu's commands: 16 to 31 open the About box.
    void OnSysCommand(UINT nID);

    // The parts of a run the tests reach: the targets of the current mode,
    // whether programme mode is checked.
    std::vector<CString> GetTargetFolders() const;
    bool IsProgramMode() const;
    // The sample LOGFONTs last set, for the tests.
    const LOGFONTW& SampleFont(int nID) const { return nID == IDC_FROM_SAMPLE ? m_lfFrom : m_lfTo; }

protected:
    BOOL OnInitDialog() override;
    void PrepareHost(QWidget& host) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    void HideItem(int nId) override;
    void SetItemText(int nId, const CString& strText) override;
    void BringToForeground() override;

    CWnd* Item(int nID) const { return GetDlgItem(nID); }
    void EnableButton(int nID, bool bEnable);
    void UpdateExtractButton(const CString& strPath, bool bProgramMode);
    void OnModeChange(int nID);
    void OnEditChange(int nID);
    void OnPickProgramme();
    void OnPickFolder();
    void ExtractFonts();
    void ShowEntry(int nIndex);
    void SelectReplaceFont(const CString& strFont);
    void ShowFontSample(const CString& strFace, int nID);
    void OnReplace();
    void ShowSelectedSamples();

    CString m_strExeFolder;
    std::unique_ptr<FontReplaceWork> m_pWork;
    CCptDrawListBox* m_pLog = nullptr;
    CCptDrawTabCtrl* m_pTabs = nullptr;
    CComboBox* m_pCombo = nullptr;
    std::unique_ptr<ILogListBox> m_pLogTarget;
    ScSelectOpen m_fnScSelectOpen;
    PickFolder m_fnPickFolder;
    LOGFONTW m_lfFrom {}, m_lfTo {};
    bool m_bInitDone = false;
};

// The programme library's selection window of the site's configured
// variant, over the host (a CWnd), both modes 0: the chosen broadcast
// path, "" when the operator cancels or the site has no programme
// settings (the library then has shown its message and logged why).
CString OpenProgrammeSelection(const CString& strLogName, QWidget* pHost);

// The application object. It holds nothing of its own: InitInstance runs
// the start-up, the modal main dialog and the end lines, and gives the
// program's exit code (no message loop of its own follows).
class CQvoFontChangerApp {
public:
    int InitInstance(int argc, char** argv);
};

} // namespace OVRIN::QvoFontChanger
