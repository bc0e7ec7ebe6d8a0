#pragma once
// The programme dialog (525, "番組作成"): creates a programme, edits it,
// copies it under another name or, in the date-style window, creates it
// for one date or for a period of dates. It fills up to six tab pages from
// the programme master "QVS.MST" and the location's item-link table,
// checks the operator's input on OK and puts the programme on disk
// (WriteData: folders, master, playlist folders, work areas, web folder).
//
// The selection windows own one object each and set its engine before
// any use; they call SetNewParams or SetDateParams, then SetLocation,
// LoadItemLink or ReadData, and DoModal. The dialog's own controls mirror
// m_ctrls (the checks and texts its rules read and set), so its rules run
// the same with or without a window. GUI thread only, except
// GetUsingTerminals, which any thread may call.

#include <map>
#include <memory>
#include <vector>

#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "programme/data/ItemCoopeRation.h"
#include "programme/data/QVSProgramDataEnv.h"
#include "programme/editors/ProgramTabPage4.h"
#include "programme/editors/ProgramTabPages.h"
#include "programme/editors/ProgramTabPages56.h"
#include "programme/editors/QvsPageModel.h"

class CKWTabCtrl;
class CQvsScSelectInit;
class KWStatic;

class CMakeProgram : public CKwTemplateDialog {
public:
    static constexpr UINT IDD = 525;
    static constexpr UINT WM_TAB_CHANGED = 1135;
    enum : int {
        IDC_NAME_LABEL = 1007, IDC_NAME = 1189, IDC_ID_LABEL = 1191, IDC_ID = 1192,
        IDC_CALENDAR = 1190, IDC_TAB_FRAME = 1204,
        IDC_PERIOD = 1171, IDC_WEEKDAY_GROUP = 1172, IDC_WEEK_GROUP = 1198,
        IDC_WEEKDAY_FIRST = 1173,   // 1173..1179: 日..土
        IDC_WEEKDAY_ALL_LABEL = 1180, IDC_WEEKDAY_SELECT = 1181, IDC_WEEKDAY_CLEAR = 1182,
        IDC_WEEK_FIRST = 1193,      // 1193..1197: 第１週..第５週
        IDC_WEEK_ALL_LABEL = 1199, IDC_WEEK_SELECT = 1200, IDC_WEEK_CLEAR = 1201,
        IDC_EXTERNAL = 1202, IDC_EXTERNAL_GROUP = 1203,
    };
    static constexpr int kPages = 6;
    // The undated folder of the date-style window.
    static constexpr const char16_t* kUndated = u"99999999";

    explicit CMakeProgram(QWidget* pParent = nullptr);
    ~CMakeProgram() override;

    // ---- set-up by the owner
    void SetNewParams(const CString& strLocationPath, const CString& strName, int nCopyMode);
    void SetDateParams(const CString& strLocationPath, const CString& strDateFolder, const CString& strFolder,
                       const CString& strName, const CString& strWeek, int nNew, int nIdEditable);
    void SetLocation(const CString& strLocationName);
    int LoadItemLink();
    int ReadData();
    void ResetPageValues();
    // Makes the dialog modeless over the parent; FALSE when that failed.
    BOOL Create(QWidget* pParent);

    // ---- results, read after IDOK
    CString GetProgramName() const { return m_strProgramName; }
    CString GetProgramFolder() const { return m_strProgramFolder; }
    CString GetOldProgramFolder() const { return m_strOldProgramFolder; }
    int GetCurrenderFlag() const { return m_nCurrenderFlag; }
    int GetTouchConnectFlag() const { return m_nTouchConnectFlag; }
    CString GetCaption() const { return m_strCaption; }
    CString GetProgramId() const { return m_strProgramId; }
    int IsNameFolder() const { return m_nNameIsFolder; }
    // The code the dialog ended with (IDOK, IDCANCEL), 0 while open.
    int GetResult() const { return m_nResult; }

    // ---- saving (MakeProgramWrite.cpp)
    int WriteData(const CString& strDateFolder);
    int MakePlaylistFolder(const CString& strBase, const CString& strFolder, const CString& strPlaylist);
    int DirectoryReName();
    // The terminals that hold a lock file of the folder open; runs on any
    // thread and makes no window.
    static bool GetUsingTerminals(const CQvsScSelectInit* pEngine, const CString& strFolder, CString& strName,
                                  CString& strTerminals);
    int SetProgramVisibleFLag(const CString& strLocationPath, const CString& strProgram, int nValue);

    // ---- the dialog's rules
    void OnOK() override;
    void OnBnClickedPeriod();
    BOOL OnCommand(UINT nID) override;
    // Tab message 1135: hides every page and shows the current tab's.
    void ShowCurrentPage();
    int CheckProgramName();
    int CheckProgramId();
    // The date of weekday d (1 Sunday..7 Saturday) in week w (1..5) of the
    // date's month as yyyymmdd, 0 when it falls outside the month; the
    // week of the month the date lies in. Civil dates: no time zone enters.
    static int GetNthWeekdayOfMonth(int nYear, int nMonth, int nWeekday, int nWeek);
    static int GetWeekOfMonth(int nYear, int nMonth, int nDay);
    // 1 Sunday .. 7 Saturday.
    static int GetWeekdayOfDate(int nYear, int nMonth, int nDay);
    // A date folder yyyymmdd with year 1900 or later, month 1..12 and day
    // 1..31 that names a real date; false otherwise.
    static bool ParseDateFolder(const CString& strDate, int& nYear, int& nMonth, int& nDay);

    // ---- pages and state the owner and the tests see
    CQvsScSelectInit* m_pEngine = nullptr;   // not owned
    CQVSProgramDataEnv m_master;
    CItemCoopeRation m_itemLink;
    CProgramTabPage1 m_page1;
    CProgramTabPage2 m_page2;
    CProgramTabPage3 m_page3;
    CProgramTabPage4 m_page4;
    CProgramTabPage5 m_page5;
    CProgramTabPage6 m_page6;
    CString m_strLocationName;
    std::vector<UINT> m_arrTabMap;
    CQvsPageModel m_ctrls;
    CString m_strCaption;
    CString m_strLocationPath;
    CString m_strDateFolder;
    CString m_strProgramFolder;
    CString m_strOldProgramFolder;
    CString m_strProgramName;
    CString m_strOldProgramName;
    CString m_strProgramId;
    CString m_strWeek;
    int m_nCopyMode = 0;
    int m_nNew = 1;
    int m_nIdEditable = 0;
    int m_nNameIsFolder = 1;
    int m_nUndated = 0;
    int m_nCurrenderFlag = 0;
    int m_nTouchConnectFlag = 0;
    int m_nItemLinkSeeded = 0;
    // Where the programme's folder and web folder are on disk now: the old
    // ones until a rename succeeded, so a second OK after a later failure
    // does not move them again (the old folder stays for the callers).
    CString m_strDiskFolder;
    CString m_strDiskName;
    // The item-link table has been settled by this OK: the further dates of
    // a period belong to the same row and ask nothing again.
    bool m_bItemLinkSettled = false;
    // The control the last failed check put the focus on; 0 for none.
    int m_nFocusID = 0;

    // Whether page n (1..6) is shown by the engine's settings.
    bool IsPageShown(int nPage) const;
    void SetPagesEngine();
    CQvsTabPage* Page(int nPage);
    CKWTabCtrl* GetTabCtrl() const { return m_pTab.get(); }
    CWnd* GetControl(int nID) const;

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    void OnCancel() override;
    void OnDestroy();
    static int RenameFolder(const CString& strFrom, const CString& strTo);
    void MakeControls();
    void LayoutControls();
    void ApplyControls();
    void ReadBackControls();
    void Focus(int nID);
    int Message(const CString& strText, UINT nType = MB_OK | MB_ICONERROR) const;
    void Log(int nLevel, int nType, const CString& strText) const;
    CString Base(const CString& strDateFolder) const;
    void FillPage6NextTitles(bool bReading);
    void CompleteAreaShortcuts();
    // The page checks that run before anything on disk changes: 1 to go on.
    int CheckPage4();
    int CheckPage6();
    void EndWith(int nResult);

    std::map<int, std::unique_ptr<CWnd>> m_controls;
    std::unique_ptr<CKWTabCtrl> m_pTab;
    std::unique_ptr<KWStatic> m_pWeekdayLabel, m_pWeekLabel, m_pExternalLabel;
    int m_nResult = 0;
    bool m_bModeless = false;
};
