/*
 * Builds the program list of one on-air date, or of the undated folder, from a master file, the
 * date's own list file and the subfolders that hold a QVS.MST. LoadProgramList does the work: it
 * refreshes the cached master when needed, gathers the on-air records, merges or adds the folders,
 * and sorts the result by the reserve text of the records. The loading code writes type, order and
 * folder name into that reserve and the index getters read them back, so both sides depend on one
 * layout. The getters answer from the list of the last load.
 */
#include "system/base/ProgramListData.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/File.h"
#include "platform/WinPath.h"
#include "system/base/CptEnvFile.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrTextNumber.h"

namespace {

// Serves both as the folder name of the undated programs and as the date value that asks for a
// list of them alone.
constexpr const char16_t* kUndated = u"99999999";
// FillerComp compares the reserve from the left, so this layout is also the sort key: type, eight
// digits of order, folder flag, folder name. Moving a position changes the order of the list.
constexpr int kReserveSize = 142;
// Positions inside the reserve (record character 112 on).
constexpr int kType = 0;
constexpr int kSequence = 1;
constexpr int kFolderFlag = 9;
constexpr int kFolderName = 10;
constexpr int kFolderNameSize = 80;
constexpr int kCodeSize = 8;

// Copies at most nWidth characters; the rest of the field stays as it was.
void PutText(char16_t* pField, int nWidth, const CString& strText)
{
    // No terminator is written and a short text leaves the tail alone, so the field has to be
    // blanked beforehand.
    const int n = std::min(nWidth, strText.GetLength());
    for (int i = 0; i < n; ++i) pField[i] = strText[i];
}

CString FolderName(const VYR_PROGRAM_INFO_W& rec)
{
    CString str = VyrFieldText(rec.Reserve + kFolderName, kFolderNameSize);
    str.TrimRight();
    return str;
}

void BlankRecord(VYR_PROGRAM_INFO_W& rec)
{
    // Spaces, not zeros: a folder name of three characters put into the code then leaves five
    // spaces, and CodeComp can match it with a space-padded code.
    auto blank = [](auto& field) { std::fill(std::begin(field), std::end(field), u' '); };
    blank(rec.Code);
    blank(rec.Title);
    blank(rec.OaDateFROM);
    blank(rec.OaDateTO);
    blank(rec.OaWeekFlag);
    rec.Flag = u' ';
    blank(rec.Reserve);
    blank(rec.LineEnd);
}

// The weekday of a yyyymmdd date counted from Monday; 0 when the text is
// no valid date.
int WeekdayIndex(const CString& strDate)
{
    const int n = VyrTextToInt(strDate);
    using namespace std::chrono;
    // 20240501 splits into 2024, 5 and 1, a Wednesday, whose ISO number 3 gives index 2. 99999999
    // fails on month 99 and gives 0, the same value as a Monday.
    const year_month_day ymd {year(n / 10000), month(static_cast<unsigned>(n / 100 % 100)),
                              day(static_cast<unsigned>(n % 100))};
    if (n <= 0 || !ymd.ok()) return 0;
    return static_cast<int>(weekday(sys_days(ymd)).iso_encoding()) - 1;
}

// Both ends of the range count. The dates are compared as text, which is calendar order for
// yyyymmdd: 20240501 lies within 20240401 to 20240630, and as a Wednesday it also needs a '1' in
// the third week flag. nWeekday must be 0 to 6.
bool IsOnAir(const VYR_PROGRAM_INFO_W& rec, const CString& strDate, int nWeekday)
{
    if (rec.OaWeekFlag[nWeekday] != u'1') return false;
    CString strTrimmed(strDate);
    strTrimmed.TrimRight();
    return rec.getOaDateFROM().Compare(strTrimmed) <= 0 && rec.getOaDateTO().Compare(strTrimmed) >= 0;
}

// A folder that is missing or can't be opened gives an empty list. The names come in no defined
// order; the sort at the end of LoadProgramList orders the entries made from them.
std::vector<CString> SubFolders(const CString& strFolder)
{
    namespace fs = std::filesystem;
    std::vector<CString> names;
    std::error_code ec;
    fs::directory_iterator it(kw::LocalPath(strFolder), ec);
    if (ec) return names;
    for (const fs::directory_entry& e : it)
        if (e.is_directory(ec)) names.emplace_back(e.path().filename().string());
    return names;
}

} // namespace

// A count of -1 means no master has been read; LoadProgramList treats it like an empty master.
CProgramListData::CProgramListData() : m_MasterTime(0), m_nMasterCount(-1) {}

CProgramListData::~CProgramListData() = default;

void CProgramListData::SetChar(char16_t* pDst, char16_t ch, int nCount) { std::fill_n(pDst, nCount, ch); }

// Compares character values, so case matters and padding counts too.
int CProgramListData::CodeComp(const VYR_PROGRAM_INFO_W& a, const VYR_PROGRAM_INFO_W& b)
{
    for (int i = 0; i < kCodeSize; ++i)
        if (a.Code[i] != b.Code[i]) return a.Code[i] < b.Code[i] ? -1 : 1;
    return 0;
}

int CProgramListData::FillerComp(const VYR_PROGRAM_INFO_W& a, const VYR_PROGRAM_INFO_W& b)
{
    for (int i = 0; i < kReserveSize; ++i)
        if (a.Reserve[i] != b.Reserve[i]) return a.Reserve[i] < b.Reserve[i] ? -1 : 1;
    return 0;
}

void CProgramListData::LoadProgramMast()
{
    m_arrMaster.clear();
    int nCount = -1;
    VYR_PROGRAM_INFO_W* pInfo = CVyrFiles::LoadProgramInfoW(m_strProgramFolder + u"PROGRAM.MST", nCount);
    m_nMasterCount = nCount;
    if (!pInfo) return;
    m_arrMaster.assign(pInfo, pInfo + std::max(nCount, 0));
    // The array returned by LoadProgramInfoW belongs to the caller, so it is released once the
    // records are copied.
    delete[] pInfo;
    for (int i = 0; i < static_cast<int>(m_arrMaster.size()); ++i) {
        VYR_PROGRAM_INFO_W& rec = m_arrMaster[i];
        // The file order is recorded before the sort by code loses it: the sixth record gets
        // "200000005". Sorting by the reserve later brings the file order back.
        SetChar(rec.Reserve, u' ', kReserveSize);
        CString strSeq;
        strSeq.Format(u"%c%08d", u'2', i);
        PutText(rec.Reserve + kType, 9, strSeq);
    }
    // Being stable, the sort leaves records with equal codes in file order, so a search from the
    // front finds the earliest one.
    std::stable_sort(m_arrMaster.begin(), m_arrMaster.end(),
                     [](const auto& a, const auto& b) { return CodeComp(a, b) < 0; });
}

// Returns 1 once QVS.MST loads, even if none of the three names occurs in it; the outputs then
// keep their empty and zero defaults. If a name occurs twice, the later line wins.
int CProgramListData::LoadProgramDataEnv(const CString& strFolder, CString& strTitle, int& nCalendar,
                                         int& nTouch) const
{
    strTitle.Empty();
    nCalendar = 0;
    nTouch = 0;
    CCptEnvFile file;
    if (!file.Load(strFolder + u"\\QVS.MST")) return 0;
    for (int i = 0; i < file.GetEnvCount(); ++i) {
        const CString strLine = file.GetEnvLine(i);
        const CString strName = CCptEnvFile::GetEnvName(strLine);
        if (strName.CompareNoCase(u"QvsProgramTitle") == 0)
            strTitle = CCptEnvFile::GetEnvData(strLine, 0);
        else if (strName.CompareNoCase(u"CurrenderFlag") == 0)
            nCalendar = VyrTextToInt(CCptEnvFile::GetEnvData(strLine, 0));
        else if (strName.CompareNoCase(u"TouchConnectFlag") == 0)
            nTouch = VyrTextToInt(CCptEnvFile::GetEnvData(strLine, 0));
    }
    return 1;
}

int CProgramListData::LoadProgramList(CString strFolder, CString strOaDate, int bFolderOnly, int bReload)
{
    // The paths below are plain concatenations and need the backslash. Adding it before the
    // comparison also keeps the same folder, given with and without it, from counting as a change.
    if (strFolder.IsEmpty() || strFolder[strFolder.GetLength() - 1] != u'\\') strFolder += u"\\";
    CFileStatus status;
    const int64_t tMaster = CFile::GetStatus(strFolder + u"PROGRAM.MST", status) ? status.m_mtime : 0;
    // The master stays cached until a reload is asked for, the folder changes or the file time
    // differs. A file whose status can't be read counts as time 0, so its disappearance also
    // triggers a reload.
    if (bReload || strFolder != m_strProgramFolder) {
        m_strProgramFolder = strFolder;
        m_MasterTime = tMaster;
        LoadProgramMast();
    } else if (tMaster != m_MasterTime) {
        m_MasterTime = tMaster;
        LoadProgramMast();
    }
    m_strOaDate = strOaDate;
    m_arrProgram.clear();
    const int nWeekday = WeekdayIndex(strOaDate);
    const bool bDated = strOaDate != kUndated;
    const bool bMaster = m_nMasterCount > 0;

    // The candidates of the date: the day file's records with the master's
    // order and on-air data, or the master itself.
    std::vector<VYR_PROGRAM_INFO_W> arrDay;
    // The master stands in when the date has no list file or an empty one. The pointer may refer
    // to the cached master itself, so candidates are only read through it, and changes go to
    // copies.
    const std::vector<VYR_PROGRAM_INFO_W>* pCandidates = &m_arrMaster;
    if (bDated) {
        int nCount = -1;
        VYR_PROGRAM_INFO_W* pDay =
            CVyrFiles::LoadProgramInfoW(strFolder + strOaDate + u"\\PROGRAM.LST", nCount);
        if (pDay && nCount > 0) {
            arrDay.assign(pDay, pDay + nCount);
            for (VYR_PROGRAM_INFO_W& rec : arrDay) {
                SetChar(rec.Reserve, u' ', kReserveSize);
                // Nines are the order of a record the master doesn't know, which places it after
                // the known ones of its type.
                SetChar(rec.Reserve, u'9', 9);
                if (bMaster) {
                    auto it = std::find_if(m_arrMaster.begin(), m_arrMaster.end(),
                                           [&](const auto& m) { return CodeComp(m, rec) == 0; });
                    if (it != m_arrMaster.end()) {
                        // Nine characters cover the type and the eight digits of order, so day
                        // records follow the master's file order. The title stays that of the day
                        // file.
                        std::copy_n(it->Reserve, 9, rec.Reserve);
                        std::copy_n(it->OaDateFROM, 8, rec.OaDateFROM);
                        std::copy_n(it->OaDateTO, 8, rec.OaDateTO);
                        std::copy_n(it->OaWeekFlag, 7, rec.OaWeekFlag);
                    }
                }
                // Set after the copy because a record without a master match still has '9' here.
                rec.Reserve[kType] = u'2';
                rec.Reserve[kFolderFlag] = u'0';
            }
            // Records unknown to the master share the same order digits, so in the full list the
            // stable final sort keeps this code order among those with equal folder flags.
            std::stable_sort(arrDay.begin(), arrDay.end(),
                             [](const auto& a, const auto& b) { return CodeComp(a, b) < 0; });
            pCandidates = &arrDay;
        }
        delete[] pDay;
        // With bFolderOnly, program records enter the list only through a matching folder further
        // down.
        if (!bFolderOnly) {
            for (const VYR_PROGRAM_INFO_W& rec : *pCandidates) {
                if (!IsOnAir(rec, strOaDate, nWeekday)) continue;
                m_arrProgram.push_back(rec);
                m_arrProgram.back().Reserve[kType] = u'2';
                m_arrProgram.back().Reserve[kFolderFlag] = u'0';
            }
        }
    }

    // Makes an entry that stands for a folder. Its order digits are all nines, so entries of the
    // same type made here sort by folder name.
    auto blankEntry = [](const CString& strTitle, char16_t chType, const CString& strName) {
        VYR_PROGRAM_INFO_W rec;
        BlankRecord(rec);
        PutText(rec.Title, 80, strTitle);
        SetChar(rec.Reserve, u'9', 9);
        rec.Reserve[kType] = chType;
        rec.Reserve[kFolderFlag] = u'1';
        PutText(rec.Reserve + kFolderName, kFolderNameSize, strName);
        return rec;
    };

    const CString strUndated = strFolder + kUndated;
    for (const CString& strName : SubFolders(strUndated)) {
        CString strTitle;
        int nCalendar = 0, nTouch = 0;
        if (!LoadProgramDataEnv(strUndated + u"\\" + strName, strTitle, nCalendar, nTouch)) continue;
        // A dated list shows an undated folder only if its CurrenderFlag is not zero; the undated
        // list shows each one that has a QVS.MST.
        if (bDated && nCalendar == 0) continue;
        VYR_PROGRAM_INFO_W rec = blankEntry(strTitle, nTouch ? u'5' : u'4', strName);
        SetChar(rec.Code, u'-', kCodeSize);
        m_arrProgram.push_back(rec);
    }

    if (bDated) {
        const CString strDateFolder = strFolder + strOaDate;
        for (const CString& strName : SubFolders(strDateFolder)) {
            CString strTitle;
            int nCalendar = 0, nTouch = 0;
            if (!LoadProgramDataEnv(strDateFolder + u"\\" + strName, strTitle, nCalendar, nTouch)) continue;
            VYR_PROGRAM_INFO_W rec = blankEntry(strTitle, u'3', strName);
            // Folders starting with '@' get type '1', which sorts ahead of the programs, and are
            // never matched with a record. The code takes the first eight characters, while the
            // reserve holds the name for the path.
            if (!strName.IsEmpty() && strName[0] == u'@') {
                rec.Reserve[kType] = u'1';
                PutText(rec.Code, kCodeSize, strName);
                m_arrProgram.push_back(rec);
                continue;
            }
            // Cut to eight characters, a longer name could match the code of an unrelated program,
            // so it stays a folder entry of its own.
            if (strName.GetLength() > kCodeSize) {
                m_arrProgram.push_back(rec);
                continue;
            }
            PutText(rec.Code, kCodeSize, strName);
            bool bFound = false;
            if (bMaster) {
                auto match = [&](const VYR_PROGRAM_INFO_W& p) {
                    return CodeComp(p, rec) == 0 && IsOnAir(p, strOaDate, nWeekday);
                };
                if (!bFolderOnly) {
                    // By now the list also holds undated folders and earlier folders of this date,
                    // so the search is limited to type '2'. The program found takes over the
                    // folder's title instead of being listed twice.
                    auto it = std::find_if(m_arrProgram.begin(), m_arrProgram.end(), [&](const auto& p) {
                        return p.Reserve[kType] == u'2' && match(p);
                    });
                    if (it != m_arrProgram.end()) {
                        it->setTitle(strTitle);
                        it->Reserve[kFolderFlag] = u'1';
                        bFound = true;
                    }
                } else {
                    auto it = std::find_if(pCandidates->begin(), pCandidates->end(), match);
                    if (it != pCandidates->end()) {
                        // A copy: the cached master keeps its own title, so
                        // one date's folder title never shows on another date.
                        VYR_PROGRAM_INFO_W copy = *it;
                        copy.setTitle(strTitle);
                        copy.Reserve[kFolderFlag] = u'1';
                        m_arrProgram.push_back(copy);
                        bFound = true;
                    }
                }
            }
            // No program on air has this code, so the folder is listed as type '3', after the
            // programs, and dashes replace the code tried above.
            if (!bFound) {
                SetChar(rec.Code, u'-', kCodeSize);
                m_arrProgram.push_back(rec);
            }
        }
    }

    // Must come last, since the merging above still changes folder flags, which are part of the
    // key. The types give the order: '@' folders, programs, other folders of the date, then
    // undated ones.
    std::stable_sort(m_arrProgram.begin(), m_arrProgram.end(),
                     [](const auto& a, const auto& b) { return FillerComp(a, b) < 0; });
    return GetProgramListCount();
}

// The pointer is good only until the next LoadProgramList, which refills the list.
const VYR_PROGRAM_INFO_W* CProgramListData::Entry(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetProgramListCount()) return nullptr;
    return &m_arrProgram[nIndex];
}

// An index outside the list gives '9', a type GetOaDate answers with an empty text.
char16_t CProgramListData::GetProgramType(int nIndex) const
{
    const VYR_PROGRAM_INFO_W* p = Entry(nIndex);
    return p ? p->Reserve[kType] : u'9';
}

int CProgramListData::GetFindFolder(int nIndex) const
{
    const VYR_PROGRAM_INFO_W* p = Entry(nIndex);
    return p && p->Reserve[kFolderFlag] == u'1' ? 1 : 0;
}

CString CProgramListData::GetOaDate(int nIndex) const
{
    switch (GetProgramType(nIndex)) {
    case u'1': case u'2': case u'3': return m_strOaDate;
    case u'4': case u'5': return CString(kUndated);
    default: return CString();
    }
}

CString CProgramListData::GetProgram(int nIndex) const
{
    const VYR_PROGRAM_INFO_W* p = Entry(nIndex);
    if (!p) return CString();
    switch (p->Reserve[kType]) {
    case u'1': case u'3': case u'4': case u'5': return FolderName(*p);
    case u'2': return p->getCode();
    default: return CString();
    }
}

// The path is relative to the program folder: a type '2' entry with code ABC12345 on 20240501
// gives 20240501\ABC12345, and an undated folder starts with 99999999 whatever date was loaded.
CString CProgramListData::GetProgramPath(int nIndex) const
{
    const VYR_PROGRAM_INFO_W* p = Entry(nIndex);
    if (!p) return CString();
    CString str;
    switch (p->Reserve[kType]) {
    case u'1': case u'3': str.Format(u"%s\\%s", m_strOaDate.GetString(), FolderName(*p).GetString()); break;
    case u'2': str.Format(u"%s\\%s", m_strOaDate.GetString(), p->getCode().GetString()); break;
    case u'4': case u'5': str.Format(u"%s\\%s", kUndated, FolderName(*p).GetString()); break;
    default: break;
    }
    return str;
}

// Finds the first entry whose GetProgram text equals strText exactly, or -1. In a dated list the
// undated folders are passed over, so their names are found only when the undated list is loaded.
int CProgramListData::SearchProgram(CString strText) const
{
    if (strText.IsEmpty()) return -1;
    for (int i = 0; i < GetProgramListCount(); ++i) {
        const char16_t chType = m_arrProgram[i].Reserve[kType];
        if ((chType == u'4' || chType == u'5') && m_strOaDate != kUndated) continue;
        if (GetProgram(i) == strText) return i;
    }
    return -1;
}

CString CProgramListData::GetCode(int nIndex) const
{
    const VYR_PROGRAM_INFO_W* p = Entry(nIndex);
    return p ? p->getCode() : CString();
}

CString CProgramListData::GetTitle(int nIndex) const
{
    const VYR_PROGRAM_INFO_W* p = Entry(nIndex);
    if (!p) return CString();
    CString str = p->getTitle();
    // Titles may be padded with the ideographic space U+3000 as well as plain blanks. The blank
    // after \x3000 also ends the hex escape; a hex digit placed there would become part of it.
    str.TrimRight(u"\x3000 \t\r\n");
    return str;
}

CString CProgramListData::GetOaDateFROM(int nIndex) const
{
    const VYR_PROGRAM_INFO_W* p = Entry(nIndex);
    return p ? p->getOaDateFROM() : CString();
}

CString CProgramListData::GetOaDateTO(int nIndex) const
{
    const VYR_PROGRAM_INFO_W* p = Entry(nIndex);
    return p ? p->getOaDateTO() : CString();
}

CString CProgramListData::GetOaWeekFlag(int nIndex) const
{
    const VYR_PROGRAM_INFO_W* p = Entry(nIndex);
    return p ? p->getOaWeekFlag() : CString();
}
