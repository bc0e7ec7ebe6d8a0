// The programme dialog's values: its set-up by the selection windows, the
// pages' defaults, reading a programme from its master and the item-link
// table, the name and ID checks and the calendar arithmetic of a period.

#include "programme/editors/MakeProgram.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScData.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/controls/QvsWaitCursor.h"
#include "programme/editors/ItemLinkUpdate.h"
#include "system/base/VyrLog.h"

namespace {

// Adds a closing backslash when there is none, so folder paths can be joined by plain
// concatenation: "D:\SC" becomes "D:\SC\" and a second call changes nothing. An empty string
// becomes a single backslash.
CString WithBackslash(const CString& str)
{
    if (str.IsEmpty() || str[str.GetLength() - 1] != u'\\') return str + u"\\";
    return str;
}

bool IsDigits(const CString& str)
{
    if (str.IsEmpty()) return false;
    for (int i = 0; i < str.GetLength(); ++i)
        if (str[i] < u'0' || str[i] > u'9') return false;
    return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int y, int m, int d)
{
    // January and February count as the last two months of the year before, which puts a leap day
    // at the end of the counted year.
    y -= m <= 2 ? 1 : 0;
    // The calendar repeats after 400 years. The -399 makes the division round down for negative
    // years, so yoe stays within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March: March gives 0, April (153 + 2) / 5 = 31, January (1530 + 2) / 5 = 306,
    // each plus the day less one.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 days make one 400-year era, and 719468 shifts the zero to 1970-01-01. For that date y
    // is 1969, era 4, yoe 369 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// 1 Sunday .. 7 Saturday.
int WeekdayOf(int y, int m, int d)
{
    const int64_t n = DaysFromCivil(y, m, d);
    // The remainder is negative for dates before 1970; adding 7 lifts it before the shift by 4.
    // Day 0 gives 4 + 1 = 5, Thursday, and day -1 gives 10 % 7 + 1 = 4, Wednesday.
    return static_cast<int>(((n % 7) + 7 + 4) % 7) + 1;   // 1970-01-01 was a Thursday
}

// The month must be 1..12, since it indexes the table; ParseDateFolder tests the month before it
// calls this. February has 29 days in 2000 but 28 in 1900.
int DaysInMonth(int y, int m)
{
    static const int s_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return s_days[m - 1];
}

// The effect kinds' defaults (ワイプ..カスタム３Ｄ by number).
constexpr int kPatternKinds[] = {1, 2, 3, 6, 7};
constexpr int kSpeedKinds[] = {1, 2, 3, 4, 6, 7, 8, 9};
constexpr int kFadeKind = 4;

} // namespace

void CMakeProgram::Log(int nLevel, int nType, const CString& strText) const
{
    if (m_pEngine != nullptr && m_pEngine->IsLogEnabled()) CVyrLog::AddGlobalLog(nLevel, nType, u"", strText, 1);
}

int CMakeProgram::Message(const CString& strText, UINT nType) const
{
    return ShowMessageBox(strText, m_strCaption, nType);
}

// Adds no separator after the location, which works because both set-up methods store
// m_strLocationPath with its closing backslash. Without a date the location folder itself is the
// base.
CString CMakeProgram::Base(const CString& strDateFolder) const
{
    if (strDateFolder.IsEmpty()) return m_strLocationPath;
    return m_strLocationPath + strDateFolder + u"\\";
}

// A flag counts only when it is exactly 1, and without an engine no page is shown. Pages 1 to 3
// are filled and saved regardless of this test; the values of pages 4 to 6 move to and from the
// master only when it is true.
bool CMakeProgram::IsPageShown(int nPage) const
{
    if (m_pEngine == nullptr) return false;
    const QVS_SYSTEM_SETTINGS& s = m_pEngine->GetSettings();
    switch (nPage) {
    case 1: return s.nAreaShortCutShowFlag == 1;
    case 2: return s.nEffectShowFlag == 1;
    case 3: return s.nSoundShowFlag == 1;
    case 4: return s.nSystemShowFlag == 1;
    case 5: return s.nItemLinkShowFlag == 1;
    case 6: return s.nDataCtrlShowFlag == 1;
    default: return false;
    }
}

void CMakeProgram::SetPagesEngine()
{
    m_page1.m_pEngine = m_page2.m_pEngine = m_page3.m_pEngine = m_pEngine;
    m_page4.m_pEngine = m_page5.m_pEngine = m_page6.m_pEngine = m_pEngine;
}

CQvsTabPage* CMakeProgram::Page(int nPage)
{
    switch (nPage) {
    case 1: return &m_page1;
    case 2: return &m_page2;
    case 3: return &m_page3;
    case 4: return &m_page4;
    case 5: return &m_page5;
    case 6: return &m_page6;
    default: return nullptr;
    }
}

static CString CaptionOf(int nNew, int nCopyMode, int nVariant)
{
    if (!nNew) return CString(nCopyMode ? u"番組別名コピー" : u"番組編集");
    return CString(nVariant == 4 || nVariant == 5 ? u"番組追加" : u"番組作成");
}

// Without a date the title is the folder name, so one string fills both. m_pEngine must be set
// first, or ResetPageValues leaves the pages untouched. The reset stays last because it reads
// m_nNew for pages 4 and 6.
void CMakeProgram::SetNewParams(const CString& strLocationPath, const CString& strName, int nCopyMode)
{
    m_strLocationPath = WithBackslash(strLocationPath);
    m_strDateFolder.Empty();
    m_strProgramFolder = m_strOldProgramFolder = m_strProgramName = m_strOldProgramName = strName;
    m_strDiskFolder = m_strDiskName = strName;
    m_strProgramId.Empty();
    m_nCopyMode = nCopyMode;
    m_page1.m_nReadOnly = m_page2.m_nReadOnly = m_page3.m_nReadOnly = nCopyMode;
    m_nNameIsFolder = 1;
    m_nUndated = 0;
    m_nNew = strName.IsEmpty() ? 1 : 0;
    m_nIdEditable = 0;
    m_strCaption = CaptionOf(m_nNew, m_nCopyMode, m_pEngine ? m_pEngine->GetProgManagementFlag() : 0);
    ResetPageValues();
}

void CMakeProgram::SetDateParams(const CString& strLocationPath, const CString& strDateFolder,
                                 const CString& strFolder, const CString& strName, const CString& strWeek, int nNew,
                                 int nIdEditable)
{
    m_strLocationPath = WithBackslash(strLocationPath);
    m_strDateFolder = strDateFolder;
    m_strProgramFolder = m_strOldProgramFolder = strFolder;
    m_strProgramName = m_strOldProgramName = strName;
    m_strDiskFolder = strFolder;
    m_strDiskName = strName;
    m_strWeek = strWeek;
    m_nCopyMode = 0;
    m_page1.m_nReadOnly = m_page2.m_nReadOnly = m_page3.m_nReadOnly = 0;
    m_nNew = nNew;
    m_nIdEditable = nIdEditable;
    m_nNameIsFolder = 1;
    m_nUndated = strDateFolder == kUndated ? 1 : 0;
    const int nVariant = m_pEngine ? m_pEngine->GetProgManagementFlag() : 0;
    // In variant 3 a folder of digits only, or one that starts with '@', is an ID: folder "1024"
    // gives m_nNameIsFolder 0 and the ID "1024", while "News" stays a title. CheckProgramId
    // refuses titles of that form, which a later set-up would take for IDs.
    if (nVariant == 3 && !strFolder.IsEmpty() && (IsDigits(strFolder) || strFolder[0] == u'@')) m_nNameIsFolder = 0;
    m_strProgramId = m_nNameIsFolder ? CString() : strFolder;
    m_strCaption = CaptionOf(m_nNew, m_nCopyMode, nVariant);
    ResetPageValues();
}

void CMakeProgram::SetLocation(const CString& strLocationName) { m_strLocationName = WithBackslash(strLocationName); }

int CMakeProgram::LoadItemLink()
{
    m_itemLink.SetEngine(m_pEngine);
    m_itemLink.m_strLocationPath = m_strLocationPath;
    m_itemLink.m_strItemLinkFolder =
        WithBackslash(m_pEngine ? m_pEngine->GetItemLinkFolder(m_strLocationPath) : m_strLocationPath);
    if (!m_itemLink.Load()) {
        Message(CString(u"項目連携番組情報ファイルの読み込みに失敗しました"));
        return 0;
    }
    return 1;
}

// Puts the master and the pages to the engine's defaults. The master goes first because pages 4
// and 6 copy their starting values from it. Both set-up methods end here and ReadData starts here,
// so values a master lacks keep these defaults.
void CMakeProgram::ResetPageValues()
{
    if (m_pEngine == nullptr) return;
    const QVS_SYSTEM_SETTINGS& s = m_pEngine->GetSettings();
    SetPagesEngine();
    m_ctrls.m_pEngine = m_pEngine;

    m_master.SetEngine(m_pEngine);
    m_master.ResetValues();
    m_master.m_nUxlCount = std::min(s.nDivMax, 260);

    m_page1.m_arrAreas.clear();
    m_page1.m_nUxlCount = m_master.m_nUxlCount;

    for (int k = 0; k < CProgramTabPage2Model::kKinds; ++k)
        for (int r = 0; r < CProgramTabPage2Model::kRows; ++r) {
            m_page2.m_nPattern[k][r] = m_page2.m_nOption[k][r] = m_page2.m_nSpeed[k][r] = 0;
            m_page2.m_strFile[k][r].Empty();
        }
    static const int s_speeds[5] = {20, 30, 40, 60, 90};
    static const int s_fadeOptions[5] = {2, 0, 2, 2, 2};
    for (int r = 0; r < 5; ++r) {
        for (int k : kPatternKinds) m_page2.m_nPattern[k][r] = r + 1;
        m_page2.m_nOption[kFadeKind][r] = s_fadeOptions[r];
        for (int k : kSpeedKinds) m_page2.m_nSpeed[k][r] = s_speeds[r];
    }

    m_page3.m_nSoundDefault = 0;
    for (int i = 0; i < 8; ++i) {
        m_page3.m_nDelay[i] = 0;
        m_page3.m_strTitle[i].Empty();
    }

    m_nCurrenderFlag = m_master.m_nCurrenderFlag;
    m_nTouchConnectFlag = m_master.m_nTouchConnectFlag;

    if (IsPageShown(4)) {
        m_page4.m_nCreate = m_nNew;
        for (int i = 0; i < 4; ++i) {
            m_page4.m_nLineA[i] = m_master.m_nLineFlagA[i];
            m_page4.m_nLineB[i] = m_master.m_nLineFlagB[i];
        }
        m_page4.m_nLineA[0] = 1;
        m_page4.m_nPageMaxFlag = s.nScPageMaxFlag;
        const int nLimit = s.nScPageMaxFlag == 2 ? 300 : 600;
        // A setting outside the range falls to 40 and is not cut to the limit: 500 gives 40 when
        // the flag is 2 (limit 300) and stays 500 otherwise. The ranges are those CheckPage4
        // accepts.
        m_page4.m_nItemMax = s.nDivMax < 40 || s.nDivMax > nLimit ? 40 : s.nDivMax;
        m_page4.m_strTemplatePath.Empty();
        m_page4.m_nHideAfterEnd = 1;
        m_page4.m_strNextTitleFlag = m_master.GetNextTitleFlag();
        m_page4.SetNextTitleFlag(m_master.GetNextTitleFlag());
    }
    if (IsPageShown(5)) {
        m_page5.m_strProgramId.Empty();
        m_page5.m_strPreviousProgramId.Empty();
        m_page5.m_strIdBranch.Empty();
        m_page5.m_strPreviousIdBranch.Empty();
        m_page5.m_nCount = 0;
        for (int i = 0; i < 4; ++i) m_page5.m_nLineA[i] = m_page5.m_nLineB[i] = 0;
        // Every set-up clears the table here while page 5 is shown, so LoadItemLink has to come
        // after SetNewParams or SetDateParams.
        m_itemLink.Clear();
    }
    if (IsPageShown(6)) {
        m_page6.m_nCreate = m_nNew;
        int nKind = s.nScPageMaxFlag;
        if (!m_nNew && m_master.m_nPageMaxFlag != -1) nKind = m_master.m_nPageMaxFlag;
        if (nKind > 2) nKind = 0;
        m_page6.m_nPageMaxFlag = nKind;
        // Kind 2 holds at most 300 items, the limit CheckPage6 tests: a setting of 600 starts as
        // 300 there and as 600 for kinds 0 and 1.
        if (m_nNew || m_master.m_nPageMax == -1)
            m_page6.m_nItemMax = nKind == 2 && s.nDivMax > 300 ? 300 : s.nDivMax;
        else
            m_page6.m_nItemMax = m_master.m_nPageMax;
        m_page6.m_strBackImagePath = m_master.GetBackImagePath();
        m_page6.m_strForwardImagePath = m_master.GetForwardImagePath();
        FillPage6NextTitles(false);
    }
}

// The NEXT title choices of page 6: from the master, or in the date-style
// window while editing from each playlist folder's extension file.
void CMakeProgram::FillPage6NextTitles(bool bReading)
{
    const QVS_SYSTEM_SETTINGS& s = m_pEngine->GetSettings();
    const int nVariant = s.nProgManagementFlag;
    // Outside variant 3, or for a new programme, the choice comes from the master; variant 3 then
    // gives it to both lists.
    if (nVariant != 3 || m_nNew) {
        m_page6.SetNextTitleFlag(m_master.GetNextTitleFlag());
        if (nVariant == 3) m_page6.SetNextTitleFlagT2(m_master.GetNextTitleFlag());
        return;
    }
    const CString strBase = Base(m_strDateFolder);
    // The playlists lie in the programme's own folder, the ID's when it has
    // one: a folder named after a title that is not the folder name holds
    // no playlist, and the title may hold any character.
    const bool bWbx = bReading && s.nWbxMode != 0;
    const CString strPlaylists[2] = {s.strPlayListT1, s.strPlayListT2};
    for (int i = 0; i < 2; ++i) {
        // In this mode a read leaves the second list's choice as the preceding reset set it.
        // WriteData skips the same list.
        if (i == 1 && bWbx) break;
        CQvsScDataEx ex;
        ex.SetFolder(strBase + m_strProgramFolder + u"\\" + strPlaylists[i] + u"\\");
        const CString strFlag = ex.Load() ? ex.GetNextTitleFlag() : CString();
        if (i == 0) m_page6.SetNextTitleFlag(strFlag);
        else m_page6.SetNextTitleFlagT2(strFlag);
    }
}

// Loads the programme that the set-up method named. 0 comes back after a message, or silently
// without an engine; by then the pages hold the defaults or, when the item-link table fails,
// already the master's values.
int CMakeProgram::ReadData()
{
    CQvsWaitCursor wait;
    ResetPageValues();
    if (m_pEngine == nullptr) return 0;
    const CString strBase = Base(m_strDateFolder);
    const CString strProgram = strBase + m_strProgramFolder + u"\\";
    m_master.SetPaths(strBase, strProgram);
    // A missing master loads as the defaults; the dialog edits only a
    // programme that has one.
    if (!PathExists(strProgram + u"QVS.MST") || !m_master.Load()) {
        CString str;
        str.Format(u"CMakeProgram::ReadData 番組管理データの読み込みに失敗しました:[%s\\QVS.MST]",
                   m_master.GetFolder().GetString());
        Log(2, 5, str);
        Message(CString(u"番組管理データの読み込みに失敗しました"));
        return 0;
    }

    // Appends, so it relies on the reset above having emptied the list.
    for (int i = 0; i < CQVSProgramDataEnv::kAreaCount; ++i)
        m_page1.m_arrAreas.push_back(static_cast<UINT>(m_master.m_nAreaShortcut[i]));
    m_page1.m_nUxlCount = m_master.m_nUxlCount;

    for (int k = 0; k < CProgramTabPage2Model::kKinds; ++k)
        for (int r = 0; r < CProgramTabPage2Model::kRows; ++r) {
            const QVS_EFFECT_ENTRY& e = m_master.m_effects[k][r];
            // Kinds 0 to 7 are described by numbers, those from 8 on by a file; kind 5 has both
            // and gets its file below. WriteData splits them in the same way.
            if (k <= 7) {
                m_page2.m_nPattern[k][r] = e.nNo;
                m_page2.m_nOption[k][r] = e.nDir;
                m_page2.m_nSpeed[k][r] = e.nSpeed;
            } else {
                m_page2.m_strFile[k][r] = e.strFile;
                m_page2.m_nSpeed[k][r] = e.nSpeed;
            }
            if (k == 5) m_page2.m_strFile[k][r] = e.strFile;
        }

    m_page3.m_nSoundDefault = m_master.m_nSoundDefault;
    for (int i = 0; i < 8; ++i) {
        m_page3.m_nDelay[i] = m_master.m_sounds[i].nDelay;
        m_page3.m_strTitle[i] = m_master.m_sounds[i].strTitle;
    }
    m_nCurrenderFlag = m_master.m_nCurrenderFlag;
    m_nTouchConnectFlag = m_master.m_nTouchConnectFlag;

    if (IsPageShown(4)) {
        for (int i = 0; i < 4; ++i) {
            m_page4.m_nLineA[i] = m_master.m_nLineFlagA[i];
            m_page4.m_nLineB[i] = m_master.m_nLineFlagB[i];
        }
        // A master without page lines keeps the engine's defaults of the reset.
        if (m_master.m_nPageMaxFlag >= 0 && m_master.m_nPageMaxFlag <= 2) m_page4.m_nPageMaxFlag = m_master.m_nPageMaxFlag;
        if (m_master.m_nPageMax != -1) m_page4.m_nItemMax = m_master.m_nPageMax;
        m_page4.m_strTemplatePath = m_master.GetTemplate();
        m_page4.m_nHideAfterEnd = m_master.m_nProgramVisible;
        m_page4.m_strBackImagePath = m_master.GetBackImagePath();
        m_page4.m_strForwardImagePath = m_master.GetForwardImagePath();
        m_page4.m_strNextTitleFlag = m_master.GetNextTitleFlag();
        m_page4.SetNextTitleFlag(m_master.GetNextTitleFlag());
    }
    if (IsPageShown(5)) {
        m_itemLink.SetEngine(m_pEngine);
        m_itemLink.m_strLocationPath = m_strLocationPath;
        m_itemLink.m_strItemLinkFolder = WithBackslash(m_pEngine->GetItemLinkFolder(m_strLocationPath));
        if (!m_itemLink.Load()) {
            CString str;
            str.Format(u"CMakeProgram::ReadData 番組管理データの読み込みに失敗しました:[%sITEMLINK.DAT]",
                       m_itemLink.GetFolder().GetString());
            Log(2, 5, str);
            Message(CString(u"項目連携番組情報ファイルの読み込みに失敗しました"));
            return 0;
        }
        // The row is sought by folder, not by title, so a programme named by its ID is looked up
        // under the ID.
        const int n = m_itemLink.FindProgram(m_strProgramFolder);
        if (n < 0) {
            m_page5.m_strProgramId.Empty();
            m_page5.m_strPreviousProgramId.Empty();
            m_page5.m_strIdBranch.Empty();
            m_page5.m_strPreviousIdBranch.Empty();
            m_page5.m_nCount = 0;
            for (int i = 0; i < 4; ++i) m_page5.m_nLineA[i] = m_page5.m_nLineB[i] = 0;
        } else {
            // The previous values start equal to the shown ones; WriteData hands both pairs to
            // Decide as the old and the new key.
            m_page5.m_strProgramId = m_page5.m_strPreviousProgramId = m_itemLink.GetFormattedId(n);
            m_page5.m_strIdBranch = m_page5.m_strPreviousIdBranch = m_itemLink.GetItemName(n);
            m_page5.m_nCount = CItemLinkUpdate::LeadingNumber(m_itemLink.GetEntry(n));
            for (int k = 0; k < 4; ++k) {
                m_page5.m_nLineA[k] = m_itemLink.GetLineFlagA(k, n) == u"1" ? 1 : 0;
                m_page5.m_nLineB[k] = m_itemLink.GetLineFlagB(k, n) == u"1" ? 1 : 0;
            }
        }
    }
    if (IsPageShown(6)) {
        m_page6.m_nPageMaxFlag = m_master.m_nPageMaxFlag >= 0 && m_master.m_nPageMaxFlag <= 2 ? m_master.m_nPageMaxFlag
                                                                                              : m_page6.m_nPageMaxFlag;
        if (m_master.m_nPageMax != -1) m_page6.m_nItemMax = m_master.m_nPageMax;
        m_page6.m_strBackImagePath = m_master.GetBackImagePath();
        m_page6.m_strForwardImagePath = m_master.GetForwardImagePath();
        FillPage6NextTitles(true);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Checks

int CMakeProgram::CheckProgramName()
{
    // The trailing blanks go before any test, so a name of blanks alone counts as empty. Only the
    // ASCII space is cut, and leading blanks stay.
    CString strName = m_ctrls.GetText(IDC_NAME);
    while (!strName.IsEmpty() && strName[strName.GetLength() - 1] == u' ') strName.Delete(strName.GetLength() - 1);
    m_strProgramName = strName;
    const char16_t* pszError = nullptr;
    CString strError;
    if (strName.IsEmpty()) {
        pszError = u"番組名を入力してください";
    } else if (!CQvsScSelectInit::IsAnsiConvertible(strName)) {
        pszError = u"使用できない文字が含まれています。";
    } else if (m_nNameIsFolder && strName.FindOneOf(u"\\/:.,;*?\"<>|") >= 0) {
        // These characters are refused only where the title names the folder; with an ID as the
        // folder the title may hold them.
        strError = u"番組名には次の文字は使えません。\n  \\ / : . , ; * ? \" < > |";
    }
    if (pszError != nullptr) strError = pszError;
    if (strError.IsEmpty()) return 1;
    Message(strError);
    Focus(IDC_NAME);
    return 0;
}

// Runs after CheckProgramName has passed: m_strProgramName must not be empty, because its first
// character is read below.
int CMakeProgram::CheckProgramId()
{
    // The limit counts CP932 bytes, where a full-width character takes two: 40 of them make 80 and
    // pass, 41 make 82 and are refused.
    if (kw::Utf16ToCp932(m_strProgramName.str()).size() > 80) {
        Message(CString(u"番組名が長すぎます。\n半角80文字（全角40文字）以内で指定してください"));
        Focus(IDC_NAME);
        return 0;
    }
    if (m_nNameIsFolder) {
        const char16_t* pszError = nullptr;
        if (IsDigits(m_strProgramName)) pszError = u"数値だけの番組名は無効です。";
        else if (m_strProgramName[0] == u'@') pszError = u"番組名の先頭に '@' は使えません。";
        if (pszError != nullptr) {
            Message(CString(pszError));
            Focus(IDC_NAME);
            return 0;
        }
    }
    const CString strId = m_ctrls.GetText(IDC_ID);
    // An empty ID is accepted and changes nothing here. With no ID set before, WriteData then
    // names the folder after the title.
    if (m_nIdEditable && !strId.IsEmpty()) {
        if (!IsDigits(strId)) {
            Message(CString(u"番組ＩＤには数値以外の文字は使えません。"));
            Focus(IDC_ID);
            return 0;
        }
        // m_strDiskFolder is left alone, and its difference from the new folder is what makes
        // WriteData rename an edited programme.
        m_strProgramId = m_strProgramFolder = strId;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Calendar

bool CMakeProgram::ParseDateFolder(const CString& strDate, int& nYear, int& nMonth, int& nDay)
{
    // The outputs stay untouched when the text is not eight digits. A text such as "20230230"
    // passes here, fills them and is refused by the day test below.
    if (strDate.GetLength() != 8 || !IsDigits(strDate) || strDate == kUndated) return false;
    nYear = CItemLinkUpdate::LeadingNumber(strDate.Left(4));
    nMonth = CItemLinkUpdate::LeadingNumber(strDate.Mid(4, 2));
    nDay = CItemLinkUpdate::LeadingNumber(strDate.Mid(6, 2));
    return nYear >= 1900 && nMonth >= 1 && nMonth <= 12 && nDay >= 1 && nDay <= DaysInMonth(nYear, nMonth);
}

int CMakeProgram::GetNthWeekdayOfMonth(int nYear, int nMonth, int nWeekday, int nWeek)
{
    const int f = WeekdayOf(nYear, nMonth, 1);
    // Weeks are calendar rows from Sunday to Saturday, not the nth such weekday. May 2024 begins
    // on a Wednesday (f = 4): Sunday of week 1 gives 1 + (7 + 1 - 4 - 7) = -2, outside the month,
    // and Sunday of week 2 gives 5, returned as 20240505.
    const int nDay = 1 + (nWeek * 7 + nWeekday - f - 7);
    if (nDay < 1 || nDay > DaysInMonth(nYear, nMonth)) return 0;
    return nYear * 10000 + nMonth * 100 + nDay;
}

int CMakeProgram::GetWeekOfMonth(int nYear, int nMonth, int nDay)
{
    // Uses the same rows as GetNthWeekdayOfMonth: in May 2024 the 4th gives (4 + 4 - 2) / 7 + 1 =
    // 1 and the 5th gives 7 / 7 + 1 = 2.
    return (WeekdayOf(nYear, nMonth, 1) + nDay - 2) / 7 + 1;
}

int CMakeProgram::GetWeekdayOfDate(int nYear, int nMonth, int nDay) { return WeekdayOf(nYear, nMonth, nDay); }
