/*
 * Gathers the start-up state of the broadcast selection: location tables, normalised system
 * settings, line flags, folders, the operator's rights and the skin picture paths. Initialize
 * drives the load, and the queries further down answer from the members it filled. The order of
 * the load matters: the system settings come before the readers that take a path or flag from
 * them, and the rights come last because they need both the location numbers and the login list's
 * path. A failed load shows a message box and ends Initialize before logging, colours and pictures
 * are set up. The rights list ties both halves together, since the login reader fills it by
 * location number and IsEditMode decides from it.
 */
#include "programme/data/QvsScSelectInit.h"

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/InvalidArgException.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/ProfileIni.h"
#include "platform/Registry.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsSelectWindow.h"
#include "programme/data/QvsSkinNames.h"
#include "programme/data/QvsTables.h"
#include "system/base/CptEnvFile.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"
#include "system/base/VyrTextNumber.h"
#include "system/net/CptTCPIP.h"

namespace {

constexpr const char16_t* kSource = u"CQvsScSelectInit";
constexpr const char16_t* kStandAlone = u"Stand Alone";
constexpr size_t kMaxValue = 259;
constexpr DWORD kLoginValueBytes = 256;
// The order system's files are opened as text that others may share.
constexpr UINT kSharedTextRead = 0x1 | 0x100 | 0x10000;
// Location numbers index the rights list; a view-only list made for
// numbers beyond this would cost memory for locations no site has.
constexpr UINT kMaxRightsLocation = 1024;

// The line pictures' order: position i of "UsedFlag" and of pictures 19
// to 34 is entry s_flagLines[i] of s_lineSuffixes.
constexpr int s_flagLines[8] = {0, 4, 1, 5, 2, 6, 3, 7};

// Initialize copies the whole table into m_colors, so both arrays have to keep the length
// kColorCount.
constexpr COLORREF s_colors[CQvsScSelectInit::kColorCount] = {
    RGB(64, 64, 64), RGB(255, 255, 255), RGB(85, 85, 85),   RGB(205, 70, 70),  RGB(60, 60, 60),
    RGB(60, 60, 60), RGB(80, 80, 80),    RGB(90, 90, 90),   RGB(55, 110, 180), RGB(113, 0, 113),
};

constexpr QVS_FONT_DESC s_fonts[2] = {
    {u"Meiryo UI", 90, 0, 400, 1, 0},        // DEFAULT_CHARSET
    {u"Meiryo UI", 0, 20, 400, 128, 0x20},   // SHIFTJIS_CHARSET, FF_SWISS
};

// The settings of "CptSystem.ini", read in this order; normalised after.
struct SETTING_DEF {
    // One row ties an ini key to one member of the settings. Each row sets one of pInt and pText
    // and leaves the other null; the reader tests pInt and otherwise goes through pText, so a row
    // with neither would use a null member pointer.
    const char16_t* pszSection;
    const char16_t* pszKey;
    // Applies to the number rows; a missing text key reads as an empty string whatever stands
    // here.
    int nDefault;
    int QVS_SYSTEM_SETTINGS::*pInt;
    CString QVS_SYSTEM_SETTINGS::*pText;
};
using S = QVS_SYSTEM_SETTINGS;
constexpr SETTING_DEF s_settings[] = {
    {u"CommonSet", u"ProgManagementFlag", 0, &S::nProgManagementFlag, nullptr},
    {u"CommonSet", u"StaticProgramFlag", 0, &S::nStaticProgramFlag, nullptr},
    {u"CommonSet", u"UsedOldLumoraData", 0, &S::nUsedOldLumoraData, nullptr},
    {u"QvsPrgMent", u"LogOut", 1, &S::nLogOut, nullptr},
    {u"Anime", u"StartWaitMode2", 1, &S::nStartWaitMode2, nullptr},
    {u"QvsPrgMent", u"UxlConnectShowFlag", 0, &S::nUxlConnectShowFlag, nullptr},
    {u"QvsPrgMent", u"SoundShowFlag", 0, &S::nSoundShowFlag, nullptr},
    {u"QvsPrgMent", u"EffectShowFlag", 0, &S::nEffectShowFlag, nullptr},
    {u"QvsPrgMent", u"AreaShortCutShowFlag", 0, &S::nAreaShortCutShowFlag, nullptr},
    {u"QvsPrgMent", u"SystemShowFlag", 0, &S::nSystemShowFlag, nullptr},
    {u"QvsPrgMent", u"ItemLinkShowFlag", 0, &S::nItemLinkShowFlag, nullptr},
    {u"QvsPrgMent", u"DataCtrlShowFlag", 0, &S::nDataCtrlShowFlag, nullptr},
    {u"QvsPrgMent", u"MakeWebFolder", 0, &S::nMakeWebFolder, nullptr},
    {u"QvsPrgMent", u"WebFixPatternPath", 0, nullptr, &S::strWebFixPatternPath},
    {u"PlayList", u"T1", 0, nullptr, &S::strPlayListT1},
    {u"PlayList", u"T2", 0, nullptr, &S::strPlayListT2},
    {u"QvsPrgMent", u"UxlDivColorFlag", 0, &S::nUxlDivColorFlag, nullptr},
    {u"QvsPrgMent", u"UxlDivColorChange", 0, nullptr, &S::strUxlDivColorChange},
    {u"CommonSet", u"DefaultProgram", 0, nullptr, &S::strDefaultProgram},
    {u"CommonSet", u"ChangeDateTime", 0, &S::nChangeDateTime, nullptr},
    {u"CommonSet", u"FileSelectReloadTime", 0, &S::nFileSelectReloadTime, nullptr},
    {u"CommonSet", u"MultiDbMode", 0, &S::nMultiDbMode, nullptr},
    {u"CommonSet", u"DivMax", 40, &S::nDivMax, nullptr},
    {u"CommonSet", u"ScPageMaxFlag", 0, &S::nScPageMaxFlag, nullptr},
    {u"CommonSet", u"QvsMstBasePath", 0, nullptr, &S::strQvsMstBasePath},
    {u"CommonSet", u"QvsScSelect", 0, &S::nQvsScSelect, nullptr},
    {u"CommonSet", u"WbxMode", 0, &S::nWbxMode, nullptr},
    {u"CommonSet", u"TouchSystemFlagName", 0, nullptr, &S::strTouchSystemFlagName},
    {u"CommonSet", u"WeatherSystemFlag", 0, &S::nWeatherSystemFlag, nullptr},
    {u"CommonSet", u"TouchSystemFlag", 0, &S::nTouchSystemFlag, nullptr},
    {u"QvsPrgMent", u"UsedFlag", 0, nullptr, &S::strUsedFlag},
    {u"CommonSet", u"OpenSelectSystem", 0, &S::nOpenSelectSystem, nullptr},
    {u"CommonSet", u"HistoryDataCopy", 0, &S::nHistoryDataCopy, nullptr},
    {u"CommonSet", u"OldDivMax", 0, &S::nOldDivMax, nullptr},
    {u"CommonSet", u"OldScPageMaxFlag", 0, &S::nOldScPageMaxFlag, nullptr},
    {u"UVA", u"UVAIniPath", 0, nullptr, &S::strUVAIniPath},
};
// Ties the table to its expected length: a row added or removed has to change this count too, or
// the build stops.
static_assert(std::size(s_settings) == 36);

// An empty string becomes a lone backslash, so a folder that went through here can't be tested for
// "not set" with IsEmpty. Backslashes already at the end stay as they are, even several.
CString WithBackslash(CString s)
{
    if (s.IsEmpty() || s[s.GetLength() - 1] != u'\\') s += u'\\';
    return s;
}

// Exactly one trailing backslash.
CString WithOneBackslash(CString s)
{
    // Removes the whole run at the end first, so "D:\A" and "D:\A\\" both give "D:\A\". That lets
    // folders from different entries be compared as plain strings. Empty text gives a lone
    // backslash.
    s.TrimRight(u'\\');
    return s + u"\\";
}

// Registry and file text goes into log lines with its control characters
// replaced, so it cannot forge lines.
CString Printable(CString s)
{
    // Replaces one character by one, so the length and the positions of the other characters stay
    // the same.
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] < 0x20 || s[i] == 0x7F) s.SetAt(i, u'?');
    return s;
}

// A REG_SZ value of at most kLoginValueBytes bytes; empty when it cannot
// be read.
CString ReadLoginValue(HKEY hKey, const char16_t* pszName)
{
    // Registry strings may be stored without a terminator. The buffer has 129 characters for at
    // most 256 bytes, which is 128 characters, so the last zero is not overwritten.
    char16_t sz[kLoginValueBytes / sizeof(char16_t) + 1] = {};
    DWORD dwType = 0, cb = kLoginValueBytes;
    // The size passed is in bytes, not characters. A longer value makes the query fail and so
    // reads as empty instead of being cut.
    if (RegQueryValueEx(hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(sz), &cb) != ERROR_SUCCESS)
        return CString();
    // Other value types count as missing. An expandable string is taken as stored, with its
    // variables not replaced.
    if (dwType != REG_SZ && dwType != REG_EXPAND_SZ) return CString();
    return CString(sz);
}

// Reads one line; a read error ends the file.
bool ReadLine(CKwTextFile& file, CString& strLine)
{
    // Callers can't tell a read error from the end of the file: they keep the lines read so far
    // and stop. The exception arrives as a pointer, so it is freed here.
    try {
        return file.ReadString(strLine) != 0;
    } catch (CFileException* e) {
        delete e;
        return false;
    }
}

} // namespace

// A single entry of -1 stands for every right at every location. The list starts that way and
// ReadRights replaces it.
CQvsScSelectInit::CQvsScSelectInit() : m_arrRights{static_cast<UINT>(-1)} {}

CQvsScSelectInit::~CQvsScSelectInit()
{
    JoinJob();   // the worker uses the notifier and the settings
    for (auto& p : m_pWindows) p.reset();
    m_pNotifier.reset();
}

void CQvsScSelectInit::LogLine(int nLevel, int nType, const char16_t* pszSource, const CString& strMessage) const
{
    // With LogOut at 0 the message is dropped here, so callers need no test of their own.
    if (m_settings.nLogOut != 0) CVyrLog::AddGlobalLog(nLevel, nType, pszSource, strMessage, 1);
}

void CQvsScSelectInit::Initialize(const char16_t* pszLogName)
{
    // On failure everything below is skipped and m_nInitFailed keeps its value; it is cleared as
    // the last step, once all the rest is in place.
    if (!LoadSettings(pszLogName)) return;
    // A later call keeps the existing notifier instead of replacing the object.
    if (!m_pNotifier) {
        m_pNotifier = std::make_unique<CCptTCPIP>();
        m_pNotifier->m_nSendDisabled = 0;
    }
    if (m_settings.nLogOut != 0) {
        CVyrLog::SetGlobalLogPath(1, m_strLogFileName);
        CVyrFiles::SetLogLevel(1);
    }
    std::copy(std::begin(s_colors), std::end(s_colors), m_colors);
    // Needs the host folder and the normalised ProgManagementFlag, so it has to follow
    // LoadSettings.
    BuildSkinPaths();
    m_nInitFailed = 0;
}

// Returns 1 on success and 0 after a message box. Members filled before the failing step keep
// their new values.
int CQvsScSelectInit::LoadSettings(const char16_t* pszLogName)
{
    // The folder is passed to every reader instead of becoming the current
    // folder, which the host's other threads share.
    m_strHostFolder = kw::ProgramFolder();
    CString strEnvFolder = m_strHostFolder;
    // The trailing slash is cut from a copy. m_strHostFolder keeps its ending because file names
    // are appended to it directly.
    strEnvFolder.TrimRight(u'/');
    if (!m_env.Initial(strEnvFolder)) {
        ShowMessageBox(u"CptSystem.Envの読込に失敗しました", CString(), MB_OK | MB_ICONERROR);
        return 0;
    }
    // The address arrives as a signed number and is kept unsigned. Zero counts as "not found" and
    // ends the load.
    LONG lIP = 0;
    m_env.GetIPInfomation(lIP);
    m_dwIP = static_cast<DWORD>(lIP);
    if (m_dwIP == 0) {
        ShowMessageBox(u"端末情報の取得に失敗しました", CString(), MB_OK | MB_ICONERROR);
        return 0;
    }
    m_env.GetSchOpenFlag(m_nSchOpenFlag);

    CString strFolder, strName, strText, strScFolder;
    int nNumber = 0;
    UINT nNumber2 = 0;
    // The five arrays grow together, so one position means the same location in all of them. The
    // first index the list refuses ends the loop.
    for (int i = 0; m_env.GetQVSList(strFolder, strName, nNumber, strText, nNumber2, i); ++i) {
        m_arrFolder.push_back(WithOneBackslash(strFolder));
        m_arrName.push_back(strName);
        m_arrNumber.push_back(static_cast<UINT>(nNumber));
        m_arrText.push_back(strText);
        m_arrNumber2.push_back(nNumber2);
    }
    // Entry i belongs to the location name at position i. This list is read separately and may
    // differ in length, so the lookups check both sizes.
    for (int i = 0; m_env.GetScList(strScFolder, strName, i); ++i) m_arrScFolder.push_back(WithOneBackslash(strScFolder));
    CString strInit;
    m_env.GetQVSInit(strInit);
    strInit = WithOneBackslash(strInit);
    // Position 0 stays the default when the initial folder matches no location. Both sides went
    // through WithOneBackslash, so the comparison fails on neither a missing nor a doubled final
    // backslash.
    m_nDefaultDbPos = 0;
    for (size_t i = 0; i < m_arrFolder.size(); ++i) {
        if (m_arrFolder[i].CompareNoCase(strInit) == 0) {
            m_nDefaultDbPos = static_cast<int>(i);
            break;
        }
    }
    if (m_arrFolder.empty() || m_arrName.empty()) {
        ShowMessageBox(u"データベース情報が不正です", CString(), MB_OK | MB_ICONERROR);
        return 0;
    }

    // Comes before ReadUsedLines and ReadOrderSystem, which work from the UsedFlag text and the
    // UVAIniPath read here.
    ReadSystemSettings();
    CString strLog;
    m_env.GetLog(strLog);
    m_strMachineName = GetMachineName(m_dwIP);
    // With the log folder "D:\Log", the name "Select" and the machine "PC01" this gives
    // "D:\Log\Select-PC01.LOG". A null log name leaves its place empty: "D:\Log\-PC01.LOG".
    m_strLogFileName.Format(u"%s%s-%s.LOG", WithBackslash(strLog).GetString(), pszLogName ? pszLogName : u"",
                            m_strMachineName.GetString());
    ReadUsedLines();
    ReadItemLinks();
    ReadOrderSystem();
    if (!ReadCptDrawEnv()) {
        ShowMessageBox(u"CptDraw.Envの読込に失敗しました", CString(), MB_OK | MB_ICONERROR);
        return 0;
    }
    // Runs after ReadOrderSystem, which sets the login list's path, and after the location numbers
    // are in m_arrNumber, from which a view-only list is built.
    ReadRights();
    return 1;
}

void CQvsScSelectInit::ReadSystemSettings()
{
    const kw::CProfileText ini(m_strHostFolder + u"CptSystem.ini");
    S& s = m_settings;
    for (const SETTING_DEF& d : s_settings) {
        if (d.pInt)
            s.*d.pInt = static_cast<int>(ini.GetInt(d.pszSection, d.pszKey, d.nDefault));
        else
            s.*d.pText = ini.GetString(d.pszSection, d.pszKey, u"", kMaxValue);
    }
    // The bounds compare unsigned: a negative value is out of range.
    const auto above = [](int n, UINT nMax) { return static_cast<UINT>(n) > nMax; };
    // Both ends are allowed: 40 and 600 stay, while 39, 601 and -1 (4294967295 as unsigned) fall
    // back to 40.
    const auto outsideDivMax = [](int n) { return static_cast<UINT>(n) < 40 || static_cast<UINT>(n) > 600; };
    if (s.nStaticProgramFlag != 0) s.nStaticProgramFlag = 1;
    // This and the next line switch off a setting whose governing setting doesn't allow it, so
    // later code can test the dependent flag alone.
    if (s.nProgManagementFlag != 4) s.nUsedOldLumoraData = 0;
    if (s.nAreaShortCutShowFlag == 0) s.nUxlConnectShowFlag = 0;
    s.strWebFixPatternPath = WithBackslash(s.strWebFixPatternPath);
    if (s.strPlayListT1.IsEmpty()) s.strPlayListT1 = u"T1";
    if (s.strPlayListT2.IsEmpty()) s.strPlayListT2 = u"T2";
    s.strUxlDivColorChange.MakeUpper();
    if (outsideDivMax(s.nDivMax)) s.nDivMax = 40;
    if (above(s.nScPageMaxFlag, 2)) s.nScPageMaxFlag = 0;
    if (above(s.nHistoryDataCopy, 2)) s.nHistoryDataCopy = 0;
    if (outsideDivMax(s.nOldDivMax)) s.nOldDivMax = 40;
    // The upper bound is 1 here but 2 for the current page flag, so a 2 in the old setting becomes
    // 0.
    if (above(s.nOldScPageMaxFlag, 1)) s.nOldScPageMaxFlag = 0;
    // The working copies are taken after the bounds are applied and therefore start within range.
    m_nWorkDivMax = s.nDivMax;
    m_nWorkScPageMaxFlag = s.nScPageMaxFlag;
}

void CQvsScSelectInit::ReadUsedLines()
{
    // One-digit flags: two characters are cut per flag, so a longer flag
    // leaves the rest misaligned, as the stored files have always read.
    m_arrUsedLines.clear();
    // Works on a copy, since the walk eats the text from the front. With "1,0,1" positions 0 and 2
    // are set, which s_flagLines maps to table entries 0 and 1: T1A and T2A.
    CString strText = m_settings.strUsedFlag;
    for (int i = 0; i < 8 && !strText.IsEmpty(); ++i) {
        const int nComma = strText.Find(u',');
        CString strFlag;
        bool bLast = false;
        if (nComma >= 0) {
            strFlag = strText.Left(nComma);
            // Steps over one digit and its comma, wherever the comma was found. From "10,1" the
            // flag is "10", which doesn't count as set, and ",1" remains; the next flag is then
            // empty and the walk ends.
            strText = strText.Mid(2);
        } else {
            // What remains is the last flag, wherever the walk stands.
            strFlag = strText;
            bLast = true;
        }
        // The table's suffixes begin with a dot; adding 1 skips it. Names are held without the
        // dot, and GetLineSuffix and GetLineList put it back.
        if (strFlag == u"1") m_arrUsedLines.push_back(CString(s_lineSuffixes[s_flagLines[i]] + 1));
        if (bLast) break;
    }
}

void CQvsScSelectInit::ReadItemLinks()
{
    const kw::CProfileText ini(m_strHostFolder + u"CptItemLink.ini");
    m_mapItemLink.clear();
    // Numbering starts at 1 and the first missing or empty ScPath ends the list: with ScPath1 and
    // ScPath3 but no ScPath2, one link is read.
    for (int n = 1;; ++n) {
        CString strKey;
        strKey.Format(u"ScPath%d", n);
        const CString strScPath = ini.GetString(u"WATCH", strKey, u"", kMaxValue);
        if (strScPath.IsEmpty()) break;
        strKey.Format(u"ItemLinkFilePath%d", n);
        const CString strItemPath = ini.GetString(u"WATCH", strKey, u"", kMaxValue);
        // Both folders are stored with a trailing backslash, so a lookup has to bring one as well.
        // If a source folder appears twice, the later entry replaces the earlier.
        m_mapItemLink[WithBackslash(strScPath)] = WithBackslash(strItemPath);
    }
    m_nInterfaceType = static_cast<int>(ini.GetInt(u"SYSTEM", u"InterfaceType", 0));
}

void CQvsScSelectInit::ReadOrderSystem()
{
    const CString& strUva = m_settings.strUVAIniPath;
    const kw::CProfileText ini = strUva.IsEmpty() ? kw::CProfileText() : kw::CProfileText(strUva);
    // Without an order system file the login list has no path. FindLoginUser then finds nobody,
    // and an operator named in the registry ends up with viewing rights.
    m_strLoginUserPath = strUva.IsEmpty() ? CString() : ini.GetString(u"SYSTEM", u"LoginUserPath", u"", kMaxValue);
    SetSettingsFolder(m_strHostFolder);
    LoadSkinSettings();
    m_strScTempSaveDir = WithBackslash(ini.GetString(u"SYSTEM", u"SCTempSaveDir", u"", kMaxValue));
    m_strOrderDataDir = WithBackslash(ini.GetString(u"SYSTEM", u"OrderDataDir", u"", kMaxValue));
    m_strUserDir = WithBackslash(ini.GetString(u"SYSTEM", u"UserDir", u"", kMaxValue));
}

int CQvsScSelectInit::ReadCptDrawEnv()
{
    CCptEnvFile env;
    if (!env.Load(m_strHostFolder + u"CptDraw.Env")) return 0;
    // Emptied first, so a file without the entry leaves no old folder behind. Its absence is no
    // failure: the result is still 1. If the entry occurs more than once, the last one counts.
    m_strQvsBackupFolder.Empty();
    for (int i = 0; i < env.GetEnvCount(); ++i) {
        const CString strLine = env.GetEnvLine(i);
        if (CCptEnvFile::GetEnvName(strLine).CompareNoCase(u"SetCptDrawFolderQvsBackup") == 0)
            m_strQvsBackupFolder = CCptEnvFile::GetEnvData(strLine, 0);
    }
    return 1;
}

void CQvsScSelectInit::ReadRights()
{
    // Has to be emptied before ReadLoginInfo, because ParseLoginLine appends the matched
    // operator's rights to this list during that call.
    m_arrRights.clear();
    m_nLoginMatched = 0;
    const CString strResult = ReadLoginInfo();
    // A different result can come only from a matched login line, whose rights are already in the
    // list.
    if (strResult.CompareNoCase(kStandAlone) != 0) return;
    // Every right goes to a workstation with no registered operator, and to a matched operator
    // whose login line itself says "Stand Alone". m_nLoginMatched tells the latter from an
    // operator who wasn't found, as ReadLoginInfo returns the same text for both.
    if (m_strLoginUser.IsEmpty() || m_nLoginMatched) {
        m_arrRights.push_back(static_cast<UINT>(-1));
        return;
    }
    // A named operator the login list does not know (or a list that cannot
    // be read) may look at every location but change none: failing open
    // would hand a restricted operator every right.
    for (UINT nNumber : m_arrNumber) {
        // The list is indexed by location number and grows as needed. Numbers 3 and then 1 give
        // {0,0,0,1} and then {0,1,0,1}; the 1 stays below the value above 1 that IsEditMode asks
        // for. A negative number became a huge unsigned one and is skipped here too.
        if (nNumber >= kMaxRightsLocation) continue;
        if (m_arrRights.size() <= nNumber) m_arrRights.resize(nNumber + 1, 0);
        m_arrRights[nNumber] = 1;
    }
    CString strMsg;
    strMsg.Format(u"CQvsScSelectInit::ReadLoginInfo ログインユーザー[%s]がログインリスト[%s]にありません。閲覧のみ可能とします",
                  Printable(m_strLoginUser).GetString(), Printable(m_strLoginUserPath).GetString());
    LogLine(2, 5, kSource, strMsg);
}

CString CQvsScSelectInit::ReadLoginInfo()
{
    // These stay empty when the key can't be opened, which then counts the same as a key without
    // an operator.
    CString strUser, strRevision, strMode;
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Korrin\\VyrMenu", 0, KEY_READ, &hKey) == ERROR_SUCCESS) {
        strUser = ReadLoginValue(hKey, u"LoginUser");
        strRevision = ReadLoginValue(hKey, u"Revision");
        strMode = ReadLoginValue(hKey, u"Mode");
        RegCloseKey(hKey);
    }
    m_strLoginMode = strMode;
    m_nBackupMode = strMode.CompareNoCase(u"backup") == 0 ? 1 : 0;
    m_arrRevisions.clear();
    if (strRevision.IsEmpty()) {
        // A single -1 marks that no revision was stored.
        m_arrRevisions.push_back(-1);
    } else {
        // The last character is never taken.
        while (strRevision.GetLength() > 1) {
            // One digit per entry: "120" gives 1 and 2. A text of one character leaves the list
            // empty, which differs from the -1 for no text.
            m_arrRevisions.push_back(VyrTextToInt(strRevision.Left(1)));
            strRevision = strRevision.Mid(1);
        }
    }
    if (strUser.IsEmpty()) return kStandAlone;
    m_strLoginUser = strUser;
    CString strResult;
    if (FindLoginUser(strUser, strResult)) {
        m_nLoginMatched = 1;
        return strResult;
    }
    return kStandAlone;
}

int CQvsScSelectInit::FindLoginUser(const CString& strUser, CString& strResult)
{
    CKwTextFile file;
    // A missing path and a file that can't be opened both return 0, the same as an operator who
    // isn't listed.
    if (m_strLoginUserPath.IsEmpty() || !file.Open(m_strLoginUserPath, kSharedTextRead)) return 0;
    CString strLine;
    // Tested before each read, so the first matching line wins and the values ParseLoginLine took
    // from it aren't overwritten by later lines.
    int nFound = 0;
    while (!nFound && ReadLine(file, strLine)) nFound = ParseLoginLine(strLine, strUser, strResult);
    file.Abort();
    return nFound;
}

// Splits one comma-separated line and, if its first field is the operator, takes the result from
// field 2, the location from field 3 and the rights from field 5, counted from 0. Returns 0 for
// another operator's line, with strResult and the rights untouched.
int CQvsScSelectInit::ParseLoginLine(const CString& strLine, const CString& strUser, CString& strResult)
{
    // Reset for each line, so a search without a match ends with location 0.
    m_nUserLocation = 0;
    CStringArray fields;
    int nStart = 0;
    // At most 14 fields are kept; the rest of a longer line is ignored.
    for (int i = 0; i < 14; ++i) {
        const int nComma = strLine.Find(u',', nStart);
        if (nComma < 0) {
            fields.push_back(strLine.Mid(nStart));
            break;
        }
        fields.push_back(strLine.Mid(nStart, nComma - nStart));
        nStart = nComma + 1;
    }
    // A short line reads as having empty fields at the end, so the fixed positions below can't run
    // past the list.
    const auto field = [&](size_t n) { return n < fields.size() ? fields[n] : CString(); };
    // Compares with case, unlike the comparisons of folders and location names.
    if (field(0) != strUser) return 0;
    strResult = field(2);
    m_nUserLocation = VyrTextToInt(field(3));
    CString strRights = field(5);
    // Two digits per location, in order of location number: "0102" gives location 0 the right 1
    // (view) and location 1 the right 2 (edit). A single character left at the end is dropped.
    while (strRights.GetLength() >= 2) {
        m_arrRights.push_back(static_cast<UINT>(VyrTextToInt(strRights.Left(2))));
        strRights = strRights.Mid(2);
    }
    return 1;
}

void CQvsScSelectInit::BuildSkinPaths()
{
    const CString strSkins = m_strHostFolder + s_skinFolder;
    for (int i = 0; i < 19; ++i) m_strSkinPaths[i] = strSkins + s_skinFileNames[i];
    // Pictures 19 to 34 in flag order (T1A, T1B, T2A, ...); the line
    // variant lists its lines in table order (T1A, T2A, ...) instead.
    const bool bTableOrder = m_settings.nProgManagementFlag == 5;
    // Each line fills two neighbouring places. For k = 1 these are 21 and 22, holding T1B (table
    // entry 4) in flag order or T2A (table entry 1) in table order; k = 7 ends at 34.
    for (int k = 0; k < 8; ++k) {
        const int nLine = bTableOrder ? k : s_flagLines[k];
        const CString strName(s_lineSuffixes[nLine] + 1);
        const CStringArray& icons = GetLineIcons(nLine);
        for (int j = 0; j < 2; ++j) {
            CString strPath;
            // A configured icon is used if there is a non-empty one for this place; otherwise the
            // name is built from the prefix and the line, ending in "_01.png" or "_02.png".
            if (j < static_cast<int>(icons.size()) && !icons[j].IsEmpty())
                strPath = strSkins + icons[j];
            else
                strPath.Format(u"%s%s%s_%s.png", strSkins.GetString(), s_skinLinePrefix, strName.GetString(),
                               j == 0 ? u"01" : u"02");
            m_strSkinPaths[19 + 2 * k + j] = strPath;
        }
    }
}

// ---- queries

int CQvsScSelectInit::IsEditMode() const
{
    // Mode 0 refuses editing whatever the rights are.
    if (m_nMode == 0) return 0;
    // The -1 means every right only as the sole entry, so a list by location number isn't mistaken
    // for it.
    const bool bAll = m_arrRights.size() == 1 && m_arrRights[0] == static_cast<UINT>(-1);
    if (bAll) return 1;
    // A window that could not resolve its location must not open editing
    // to an operator whose rights are restricted.
    if (m_nCurrentLocation < 0) return 0;
    const size_t n = static_cast<size_t>(m_nCurrentLocation);
    // Editing needs a right above 1. With {1,2} location 0 may be viewed, location 1 edited, and
    // location 5, beyond the list, is refused. An empty list refuses every location.
    return n < m_arrRights.size() && m_arrRights[n] > 1 ? 1 : 0;
}

// Gives the suffixes with their dot. Management flag 4 lists all eight lines, 5 just those marked
// in UsedFlag; with other values the list comes back empty, meaning no lines.
void CQvsScSelectInit::GetLineList(CStringArray& list) const
{
    list.clear();
    if (m_settings.nProgManagementFlag == 4) {
        for (int i = 0; i < 8; ++i) list.push_back(CString(s_lineSuffixes[i]));
    } else if (m_settings.nProgManagementFlag == 5) {
        for (const CString& s : m_arrUsedLines) list.push_back(u"." + s);
    }
}

CString CQvsScSelectInit::GetStaticCaption() const
{
    // An empty label means none is configured, and the built-in word stands in; the two captions
    // below work the same way.
    const CString s = GetWordLabel(u"使い回し");
    return s.IsEmpty() ? CString(u"使い回し") : s;
}

CString CQvsScSelectInit::GetGenreCaption() const
{
    const CString s = GetWordLabel(u"ジャンル");
    return s.IsEmpty() ? CString(u"ジャンル") : s;
}

CString CQvsScSelectInit::GetPlaylistCaption() const
{
    const CString s = GetWordLabel(u"プレイリスト");
    return s.IsEmpty() ? CString(u"プレイリスト") : s;
}

CString CQvsScSelectInit::GetListEntryCaption(int n) const
{
    // A bad index gives empty text here, while GetLineName throws for it. A line without a label
    // also gives empty text, with no fallback to its name.
    if (n < 0 || n >= GetLineCount() || m_arrUsedLines[n].IsEmpty()) return CString();
    return GetWordLabel(m_arrUsedLines[n]);
}

CString CQvsScSelectInit::GetLineName(int n) const
{
    if (n < 0 || n >= GetLineCount()) AfxThrowInvalidArgException();
    return m_arrUsedLines[n];
}

CString CQvsScSelectInit::GetLineSuffix(int n) const { return u"." + GetLineName(n); }

// Returns the location's number, not its position in the tables, and so fits the index of
// m_arrRights. The first name that matches without regard to case wins. -1 means not found, which
// IsEditMode refuses when rights are restricted.
int CQvsScSelectInit::GetLocationIndex(const CString& strName) const
{
    for (size_t i = 0; i < m_arrName.size() && i < m_arrNumber.size(); ++i)
        if (m_arrName[i].CompareNoCase(strName) == 0) return static_cast<int>(m_arrNumber[i]);
    return -1;
}

CString CQvsScSelectInit::GetLocationNameByScPath(const CString& strPath) const
{
    // Both sides end with a backslash, so the folder "D:\SC1\" matches "D:\SC1" and what lies
    // below it, but not "D:\SC10". If folders are nested, the one earlier in the list wins.
    const CString strFull = WithBackslash(strPath);
    for (size_t i = 0; i < m_arrScFolder.size() && i < m_arrName.size(); ++i) {
        const CString& strSc = m_arrScFolder[i];
        if (strFull.Left(strSc.GetLength()).CompareNoCase(strSc) == 0) return m_arrName[i];
    }
    return CString();
}

CString CQvsScSelectInit::FindLocationNameByScText(const CString& strText) const
{
    // Looks for the text anywhere in the folder and with case, unlike the prefix match above; the
    // first hit wins.
    for (size_t i = 0; i < m_arrScFolder.size() && i < m_arrName.size(); ++i)
        if (m_arrScFolder[i].Find(strText) >= 0) return m_arrName[i];
    return CString();
}

CString CQvsScSelectInit::GetItemLinkFolder(const CString& strFolder) const
{
    const auto it = m_mapItemLink.find(strFolder);
    // A folder without a link is returned unchanged, so callers can use the result without a test.
    return it == m_mapItemLink.end() ? strFolder : it->second;
}

CString CQvsScSelectInit::GetMachineName(DWORD dwIP) const
{
    CString strName;
    m_env.SearchMachin(dwIP, strName);
    return strName;
}

int CQvsScSelectInit::GetLoginIDList(CStringArray& list) const
{
    list.clear();
    // Tries five times to open the file, which others may hold for a moment. Each failure is
    // logged and followed by a 100 ms pause, so a file that stays out of reach blocks the caller
    // for about half a second.
    for (int nAttempt = 0; nAttempt < 5; ++nAttempt) {
        CKwTextFile file;
        CFileException error;
        if (file.Open(m_strLoginUserPath, kSharedTextRead, &error)) {
            CString strLine, strId;
            while (ReadLine(file, strLine))
                if (CKwTextFile::GetCsvData(strLine, 0, strId) && !strId.IsEmpty()) list.push_back(strId);
            file.Abort();
            // 1 means the file was opened; the list may still be empty or end early at a read
            // error.
            return 1;
        }
        CString strMsg;
        strMsg.Format(u"GetLoginIDList %s", GetSystemErrorText(error.m_lOsError).GetString());
        LogLine(1, 5, kSource, strMsg);
        Sleep(100);
    }
    return 0;
}

// Converts to code page 932 and back, and accepts the text if it returns unchanged apart from
// case. The way back also catches a character that was replaced by a similar one without an error.
// At two bytes each, 256 full-width characters just fit and 257 fail.
int CQvsScSelectInit::IsAnsiConvertible(const CString& strText)
{
    if (strText.IsEmpty()) return 1;
    bool bOk = true;
    const std::string strAnsi = kw::Utf16ToCp932(strText.str(), false, &bOk);
    // The conversion's buffer holds 512 bytes; a longer text fails it.
    if (!bOk || strAnsi.empty() || strAnsi.size() > 512) return 0;
    const CString strBack(kw::Cp932ToUtf16(strAnsi));
    return strBack.CompareNoCase(strText) == 0 ? 1 : 0;
}

void CQvsScSelectInit::MapCharsByTable(const CString& strText, CString& strResult)
{
    // Emptied before strText is read, so the two arguments must not be the same string.
    strResult.Empty();
    for (int i = 0; i < strText.GetLength(); ++i) {
        const char16_t ch = strText[i];
        // Looks up one character at a time; a table entry for a sequence of two characters would
        // not be matched. The replacement is a string, so the result may differ in length from the
        // input.
        const char16_t* pszHalf = LookupCharPair(s_kanaHalfFull, std::u16string_view(&ch, 1), true);
        if (pszHalf)
            strResult += pszHalf;
        else
            strResult += ch;
    }
}

CString CQvsScSelectInit::GetSkinPath(int n) const
{
    // An index out of range gives an empty path instead of an exception.
    return n >= 0 && n < kSkinCount ? m_strSkinPaths[n] : CString();
}

// Every index other than 1 gets the first font. The reference points to a constant table and stays
// valid for the whole run.
const QVS_FONT_DESC& CQvsScSelectInit::GetFontDesc(int n) { return s_fonts[n == 1 ? 1 : 0]; }
