#pragma once
// The engine of the programme-selection library: what every selection
// window, editor and programme operation of the library reads (the system
// environment's locations, the operator's rights, the settings of
// "CptSystem.ini", the item links, the order system's folders, the skin
// pictures and words), the opening of the selection window of the
// configured variant and the notices of changed programme data.
//
// Built and initialised once on the host's window thread; the worker
// operations read it only after Initialize and never change it. Settings
// files come from the program folder (kw::ProgramFolder()); the process's
// current folder is never changed.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"
#include "programme/data/ScSkinSettings.h"
#include "system/base/CptSystemEnv.h"

class CCptTCPIP;
class IQvsSelectWindow;
struct CQvsJobRecord;
struct VYR_PROGRAM_INFO;
struct QVS_JOB_DEF;
class QFont;
struct CKwImageList;

// The settings of "CptSystem.ini" as stored after their normalisation.
struct QVS_SYSTEM_SETTINGS {
    int nProgManagementFlag = 0;   // window variant: 3, 4, 5 or other
    int nStaticProgramFlag = 0;
    int nUsedOldLumoraData = 0;
    int nLogOut = 1;
    int nStartWaitMode2 = 1;
    int nUxlConnectShowFlag = 0;
    int nSoundShowFlag = 0;
    int nEffectShowFlag = 0;
    int nAreaShortCutShowFlag = 0;
    int nSystemShowFlag = 0;
    int nItemLinkShowFlag = 0;
    int nDataCtrlShowFlag = 0;
    int nMakeWebFolder = 0;
    CString strWebFixPatternPath;
    CString strPlayListT1;
    CString strPlayListT2;
    int nUxlDivColorFlag = 0;
    CString strUxlDivColorChange;  // upper case: the marked schedule-link file
    CString strDefaultProgram;
    int nChangeDateTime = 0;
    int nFileSelectReloadTime = 0;
    int nMultiDbMode = 0;
    int nDivMax = 40;
    int nScPageMaxFlag = 0;
    CString strQvsMstBasePath;
    int nQvsScSelect = 0;
    int nWbxMode = 0;
    CString strTouchSystemFlagName;
    int nWeatherSystemFlag = 0;
    int nTouchSystemFlag = 0;
    CString strUsedFlag;
    int nOpenSelectSystem = 0;
    int nHistoryDataCopy = 0;
    int nOldDivMax = 0;
    int nOldScPageMaxFlag = 0;
    CString strUVAIniPath;
};

// A font the windows make from the engine's description.
struct QVS_FONT_DESC {
    const char16_t* pszFace;
    int nPointSize;      // tenths of a point; 0 when nHeight is given
    int nHeight;         // pixels; 0 when nPointSize is given
    int nWeight;
    BYTE nCharSet;
    BYTE nPitchAndFamily;
};

class CQvsScSelectInit : public CScSkinSettings {
public:
    static constexpr int kColorCount = 10;
    static constexpr int kSkinCount = 35;
    static constexpr int kImageListBitmap = 12031;   // 16 images of 18 x 18
    static constexpr int kImageSize = 18;
    static constexpr COLORREF kImageMask = RGB(0, 128, 128);

    CQvsScSelectInit();
    ~CQvsScSelectInit() override;
    CQvsScSelectInit(const CQvsScSelectInit&) = delete;
    CQvsScSelectInit& operator=(const CQvsScSelectInit&) = delete;

    // Reads every setting; on success builds the presentation and clears
    // the init-failed flag. A failure has shown its message box already.
    void Initialize(const char16_t* pszLogName);
    int IsInitFailed() const { return m_nInitFailed; }

    // ---- host link (set by the facade before the first opening)
    void SethWnd(HWND hWnd) { m_hWnd = hWnd; }
    void SetMode(int nMode) { m_nMode = nMode; }
    int GetMode() const { return m_nMode; }
    void SetSelectMode(int nSelectMode) { m_nSelectMode = nSelectMode; }
    void SetEventExUpdateMsg(UINT uMsg) { m_uEventExUpdateMsg = uMsg; }
    void SetNewProgBroadCastMsg(UINT uMsg) { m_uNewProgBroadCastMsg = uMsg; }
    void SetDefaultLine(const CString& strLine) { m_strDefaultLine = strLine; }
    CString GetDefaultLine() const { return m_strDefaultLine; }

    // ---- selection windows and notices
    CString ScSelectOpen();
    CString ScSelectOpenSystem();
    void ScSelectOpenSystemClear();
    void QvsMstUpdateData(const CString& strPath);
    void NoticeUpdateEventEx(const CStringArray& arrPaths);
    void NoticeUpdateEventEx(const CString& strLocation, const CString& strProgram, const CString& strBroadcast);
    void NoticeNewProgBroadCast(const CString& strLocation, const CString& strProgram, const CString& strBroadcast);
    void NoticeNewProgBroadCast(const CStringArray& arrPaths);
    CString GetQvsMstUpdatePath() const { return m_strQvsMstUpdatePath; }
    const CStringArray& GetEventExDatUpdatePath() const { return m_arrEventExDatUpdatePath; }
    const CStringArray& GetNewProgBroadCastPath() const { return m_arrNewProgBroadCastPath; }
    // The ZIV update notice of a finished operation (sub-codes 0 to 5):
    // the caller has checked that the operation succeeded and that its
    // date and codes call for a notice. Nothing is sent without notifier.
    void SendUpdateNotice(int nSubCode, const CString& strLocation, int nDate, int nCode, int nNewCode);

    // ---- programme operations (QvsProgramJobs.cpp): each entry checks
    // its parameters and starts a worker, one operation at a time; the
    // host polls GetStatus until 0 and then reads the result.
    void MakeProgram(int nMode, const CString& strLocation, int nDate, int nCode, const CString& strName);
    void ChangeProgramCode(const CString& strLocation, int nDate, int nOldCode, int nNewCode);
    void ReNameProgram(const CString& strLocation, int nDate, int nCode, const CString& strName);
    // (QvsProgramCopy.cpp, QvsAutoBroadcast.cpp)
    void DeleteProgram(const CString& strLocation, int nDate, int nCode);
    void DeleteAllDateStatic(const CString& strLocation, int nDate);
    void CopyProgram(int nMode, const CString& strFromLocation, int nFromDate, int nFromCode,
                     const CString& strToLocation, int nToDate, int nToCode, const CString& strName);
    void MakeAutoProgramBroadCast(int nMode, const CString& strLocation, const CString& strProgram,
                                  const CString& strDateText, const CString& strLine);
    // The location lists, on the caller's thread; the arrays are appended
    // to (the facade empties them).
    void GetQvsFolderList(std::vector<UINT>& numbers, CStringArray& folders, CStringArray& names);
    void GetScFolderList(std::vector<UINT>& numbers, CStringArray& folders, CStringArray& names);
    int GetStatus() const;
    int GetRetCode() const;
    CString GetErrMsg() const;
    CString GetLogErrMsg() const;
    static UINT MakeProgramTh(void* pParam);
    static UINT ChangeProgramCodeTh(void* pParam);
    static UINT ReNameProgramTh(void* pParam);
    static UINT DeleteProgramTh(void* pParam);
    static UINT DeleteAllDateStaticTh(void* pParam);
    static UINT CopyProgramTh(void* pParam);
    static UINT MakeAutoProgramBroadCastTh(void* pParam);
    // Building blocks of the operations, run on the worker
    // (QvsMakeBroadcast.cpp, QvsProgramList.cpp). The record's parameters
    // are their inputs besides the arguments.
    CQvsJobRecord& GetJobRecord();
    bool MakeBroadcast(const CString& strLocation, const CString& strDate, const CString& strCode,
                       const CString& strBroadcast, int nPageFlag, int nPages, const CString& strNextTitle);
    // The selection window of the variant when it was opened once; null
    // otherwise. Never makes one.
    IQvsSelectWindow* GetOpenWindow(int nVariant) const;
    int AddProgramListRecord(const CString& strLocation, int nCode);
    int ChangeProgramListCode();
    int ChangeProgramListTitle();
    // The location's "PROGRAM.MST" (strLocation without its trailing "\")
    // rewritten from offset 0 with the records in the order given, under
    // the list's update lock: 1, or 0 with the error text. Nothing is
    // written when the file's records are no longer those read.
    int RewriteProgramList(const CString& strLocation, const std::vector<VYR_PROGRAM_INFO>& read,
                           const std::vector<VYR_PROGRAM_INFO>& ordered, CString& strError);
    // Copies the programme folder's tree but the terminals' lock files: 1,
    // or 0 with the failure in the error text.
    int CopyProgramFiles(const CString& strFrom, const CString& strTo);
    // The first broadcast folder of the programme folder in use by another
    // running terminal: 1 with its terminals text.
    int FindBroadcastInUse(const CString& strProgramFolder, CString& strTerminals) const;

    // ---- queries
    int IsEditMode() const;
    void GetLineList(CStringArray& list) const;
    CString GetStaticCaption() const;
    CString GetGenreCaption() const;
    CString GetPlaylistCaption() const;
    CString GetListEntryCaption(int n) const;
    int GetLocationIndex(const CString& strName) const;
    CString GetLocationNameByScPath(const CString& strPath) const;
    CString GetLocationNameOfPath(const CString& strPath) const { return GetLocationNameByScPath(strPath); }
    CString FindLocationNameByScText(const CString& strText) const;
    CString GetItemLinkFolder(const CString& strFolder) const;
    CString LookupLabel(const CString& strFolder) const { return GetItemLinkFolder(strFolder); }
    CString GetMachineName(DWORD dwIP) const;
    int GetLoginIDList(CStringArray& list) const;
    static int IsAnsiConvertible(const CString& strText);
    static void MapCharsByTable(const CString& strText, CString& strResult);
    static int IsWinXPOrLater() { return 1; }

    // ---- schedule links: the broadcast folders ("%s%s\%s": schedule
    // folder, programme, broadcast) that the schedule-link files of every
    // schedule folder name; the file titled UxlDivColorChange feeds the
    // second list (QvsScheduleLinks.cpp).
    void LoadScheduleLinks();
    // 1 in the first list, 2 only in the second, 0 in neither and always
    // for window variant 4.
    int GetScheduleLinkState(const CString& strPath) const;
    const CStringArray& GetScheduleLinks() const { return m_arrScheduleLinks; }
    const CStringArray& GetMarkedScheduleLinks() const { return m_arrMarkedScheduleLinks; }

    // ---- used lines: names without the dot ("T1A"). GetLineName and
    // GetLineSuffix raise CInvalidArgException* for n outside the list.
    int GetLineCount() const { return static_cast<int>(m_arrUsedLines.size()); }
    CString GetLineName(int n) const;
    CString GetLineSuffix(int n) const;
    CString GetLineEntry(int n) const { return GetLineSuffix(n); }
    const CStringArray& GetUsedLines() const { return m_arrUsedLines; }

    // ---- skin pictures (i 0 or 1 where an index is taken); empty for an
    // index outside the table.
    CString GetSkinPath(int n) const;
    CString GetCheckSkinPath(int i) const { return GetSkinPath(2 + i); }
    CString GetOpenButtonSkinPath(int i) const { return GetSkinPath(4 + i); }
    CString GetDropDownSkinPath(int i) const { return GetSkinPath(6 + i); }
    CString GetCalendarSkinPath(int i) const { return GetSkinPath(8 + i); }
    CString GetLeftSkinPath(int i) const { return GetSkinPath(10 + i); }
    CString GetDoubleLeftSkinPath(int i) const { return GetSkinPath(12 + i); }
    CString GetRightSkinPath(int i) const { return GetSkinPath(14 + i); }
    CString GetDoubleRightSkinPath(int i) const { return GetSkinPath(16 + i); }
    CString GetEndedProgramSkinPath() const { return GetSkinPath(18); }
    CString GetLineSkinPath(int i) const { return GetSkinPath(19 + i); }

    // ---- presentation
    COLORREF GetColor(int n) const { return n >= 0 && n < kColorCount ? m_colors[n] : 0; }
    static const QVS_FONT_DESC& GetFontDesc(int n);   // 0 the dialog font, 1 the 20-pixel font
    // The two fonts and the 18 x 18 pictures of the trees and lists, made
    // by the controls layer on first use on the window thread; the image
    // list is null while the engine is not initialised.
    QFont GetFont(int n) const;
    const CKwImageList* GetImageList() const;

    // ---- stored state
    const QVS_SYSTEM_SETTINGS& GetSettings() const { return m_settings; }
    int GetProgManagementFlag() const { return m_settings.nProgManagementFlag; }
    int IsLogEnabled() const { return m_settings.nLogOut != 0; }
    CString GetLogFileName() const { return m_strLogFileName; }
    CString GetWebFixPatternPath() const { return m_settings.strWebFixPatternPath; }
    int GetWorkScPageMaxFlag() const { return m_nWorkScPageMaxFlag; }
    void SetWorkScPageMaxFlag(int n) { m_nWorkScPageMaxFlag = n; }
    int GetWorkDivMax() const { return m_nWorkDivMax; }
    void SetWorkDivMax(int n) { m_nWorkDivMax = n; }
    CString GetHostFolder() const { return m_strHostFolder; }
    const CStringArray& GetFolderList() const { return m_arrFolder; }
    const CStringArray& GetScFolderList() const { return m_arrScFolder; }
    const CStringArray& GetNameList() const { return m_arrName; }
    const std::vector<UINT>& GetNumberList() const { return m_arrNumber; }
    const CStringArray& GetTextList() const { return m_arrText; }
    const std::vector<UINT>& GetNumber2List() const { return m_arrNumber2; }
    int GetDefaultDbPos() const { return m_nDefaultDbPos; }
    int GetCurrentLocation() const { return m_nCurrentLocation; }
    void SetCurrentLocation(int nNumber) { m_nCurrentLocation = nNumber; }
    DWORD GetIPAddress() const { return m_dwIP; }
    int GetSchOpenFlag() const { return m_nSchOpenFlag; }
    CString GetLoginUser() const { return m_strLoginUser; }
    CString GetLoginMode() const { return m_strLoginMode; }
    int GetUserLocation() const { return m_nUserLocation; }
    const std::vector<UINT>& GetRights() const { return m_arrRights; }
    void SetRights(const std::vector<UINT>& rights) { m_arrRights = rights; }
    const std::vector<int>& GetRevisions() const { return m_arrRevisions; }
    int IsBackupMode() const { return m_nBackupMode; }
    int GetInterfaceType() const { return m_nInterfaceType; }
    CString GetUVAIniPath() const { return m_settings.strUVAIniPath; }
    CString GetLoginUserPath() const { return m_strLoginUserPath; }
    CString GetScTempSaveDir() const { return m_strScTempSaveDir; }
    CString GetOrderDataDir() const { return m_strOrderDataDir; }
    CString GetUserDir() const { return m_strUserDir; }
    CString GetQvsBackupFolder() const { return m_strQvsBackupFolder; }
    const CCptSystemEnv& GetSystemEnv() const { return m_env; }

protected:
    int LoadSettings(const char16_t* pszLogName);
    // The login values of the registry and the operator's line of the
    // login list: the result text, "Stand Alone" when no user is set.
    CString ReadLoginInfo();
    // 1 with the matching line's result text; the user's location is set
    // as the lines are examined.
    int FindLoginUser(const CString& strUser, CString& strResult);
    int ParseLoginLine(const CString& strLine, const CString& strUser, CString& strResult);

private:
    void ReadSystemSettings();
    void ReadUsedLines();
    void ReadItemLinks();
    void ReadOrderSystem();
    int ReadCptDrawEnv();
    void ReadRights();
    void BuildSkinPaths();
    void LogLine(int nLevel, int nType, const char16_t* pszSource, const CString& strMessage) const;
    // ---- programme operations
    int MakeProgram();
    int ChangeProgramCode();
    int ReNameProgram();
    int DeleteProgram();
    int DeleteAllDateStatic();
    int CopyProgram();
    int MakeAutoBroadCast(int nMode, const CString& strProgramPath, const CString& strDateText, const CString& strLine);
    int MakeAutoBroadCastOfRecord();
    // Steps a broadcast of either kind takes, logged under pszName: the
    // page lock file, then "EventEx2.dat2" and the item databases.
    bool MakeLockFile(const char16_t* pszName, const CString& strFolder, int nPageFlag, int nPages);
    bool MakeRecordFiles(const char16_t* pszName, const CString& strFolder, int nPages);
    void ListLocations(const char16_t* pszStartLine, bool bSchedule, std::vector<UINT>& numbers,
                       CStringArray& folders, CStringArray& names);
    // 1 when the entry may go on: the status was 0 and is now 1, the
    // previous worker joined and the result cleared.
    int BeginJob(const char16_t* pszEntry);
    // The check's failure as the entry reports it; always returns.
    void FailJobCheck(const char16_t* pszEntry, const char16_t* pszMessage, const char16_t* pszPrefix);
    void StartJob(UINT (*pfnThread)(void*), const char16_t* pszFailText);
    void JoinJob();
    void JobLog(int nLevel, int nType, const CString& strMessage) const { LogLine(nLevel, nType, u"", strMessage); }
    // Stores the body's failure as the log error text and logs it, level 2.
    void JobFail(const CString& strMessage, int nType = 0);
    // A thread procedure: start and argument lines, the body, the result's
    // texts, the update notice, the status, the end line.
    void RunJob(const QVS_JOB_DEF& def, const CString& strArgLine, int (CQvsScSelectInit::*pfnBody)());
    IQvsSelectWindow* OpenWindow(int nVariant);
    bool IsOffered(size_t nPosition) const;
    void CollectLineFolders(const CString& strLocation, const CString& strProgram, const CString& strBroadcast,
                            CStringArray& list) const;

    // system environment and locations
    CCptSystemEnv m_env;
    CString m_strHostFolder;
    CStringArray m_arrFolder;
    CStringArray m_arrScFolder;
    CStringArray m_arrName;
    std::vector<UINT> m_arrNumber;
    CStringArray m_arrText;
    std::vector<UINT> m_arrNumber2;
    int m_nDefaultDbPos = 0;
    int m_nCurrentLocation = -1;
    // this machine
    DWORD m_dwIP = 0;
    int m_nSchOpenFlag = 0;
    CString m_strMachineName;
    // login and rights
    CString m_strLoginUser;
    CString m_strLoginMode;
    int m_nUserLocation = -1;
    std::vector<UINT> m_arrRights;
    std::vector<int> m_arrRevisions;
    int m_nBackupMode = 0;
    int m_nLoginMatched = 0;   // the login list held the user's line
    // settings
    QVS_SYSTEM_SETTINGS m_settings;
    int m_nWorkScPageMaxFlag = 0;
    int m_nWorkDivMax = 40;
    // item links
    std::map<CString, CString> m_mapItemLink;
    int m_nInterfaceType = 0;
    // order system
    CString m_strLoginUserPath;
    CString m_strScTempSaveDir;
    CString m_strOrderDataDir;
    CString m_strUserDir;
    // editor data
    CString m_strQvsBackupFolder;
    // used lines
    CStringArray m_arrUsedLines;
    // schedule links
    CStringArray m_arrScheduleLinks;
    CStringArray m_arrMarkedScheduleLinks;
    // presentation
    COLORREF m_colors[kColorCount] = {};
    CString m_strSkinPaths[kSkinCount];
    mutable std::shared_ptr<const CKwImageList> m_pImageList;
    // host link
    HWND m_hWnd = nullptr;
    int m_nMode = 0;
    int m_nSelectMode = 0;
    UINT m_uEventExUpdateMsg = 0;
    UINT m_uNewProgBroadCastMsg = 0;
    CString m_strDefaultLine;
    // notices
    CString m_strQvsMstUpdatePath;
    CStringArray m_arrEventExDatUpdatePath;
    CStringArray m_arrNewProgBroadCastPath;
    // windows, by variant: basic, date, transmission, line
    std::unique_ptr<IQvsSelectWindow> m_pWindows[4];
    // network: sends only, never listens
    std::unique_ptr<CCptTCPIP> m_pNotifier;
    // log
    CString m_strLogFileName;
    // lifecycle
    int m_nInitFailed = 1;
    // the operation record, made by the first entry
    std::shared_ptr<CQvsJobRecord> m_pJob;
};
