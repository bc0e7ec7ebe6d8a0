#include "editor/layers/MoveListFile.h"

#include <algorithm>
#include <charconv>

#include "platform/CodePage.h"
#include "platform/CrtNumbers.h"
#include "platform/File.h"
#include "platform/ProfileIni.h"
#include "platform/SafeWrite.h"

const char16_t* const g_pszMoveBaseNames[9] = {u"左上", u"中上", u"右上", u"左中", u"中中",
                                               u"右中", u"左下", u"中下", u"右下"};

namespace {

constexpr const char16_t* kSelected = u"選択";
constexpr const char16_t* kAll = u"全て";
constexpr const char16_t* kAbsolute = u"絶対";
constexpr const char16_t* kRelative = u"相対";
constexpr const char16_t* kUnset = u"なし";
// Titles are read up to this many characters.
constexpr size_t kTitleChars = 511;

CString Number(int n)
{
    CString str;
    str.Format(u"%d", n);
    return str;
}

// The number of a section named "Data<digits>", or 0 for any other name.
long long DataSectionNumber(const std::u16string& strName)
{
    if (strName.size() <= 4 || CString(strName.substr(0, 4)).CompareNoCase(u"Data") != 0) return 0;
    long long n = 0;
    for (size_t i = 4; i < strName.size(); ++i) {
        if (strName[i] < u'0' || strName[i] > u'9') return 0;
        n = std::min(n * 10 + (strName[i] - u'0'), 1LL << 40);
    }
    return n;
}

} // namespace

std::vector<CString> MoveEntryColumns(const CMoveListEntry& e)
{
    const bool bBase = e.nBase >= 0 && e.nBase <= 8;
    return {e.strTitle,
            e.nTarget == 0 ? kSelected : kAll,
            e.nCoordinate == 0 ? kAbsolute : kRelative,
            bBase ? CString(g_pszMoveBaseNames[e.nBase]) : CString(),
            e.bXPos ? Number(e.nXPos) : CString(kUnset),
            e.bYPos ? Number(e.nYPos) : CString(kUnset)};
}

CMoveListEntry MoveEntryFromColumns(const std::vector<CString>& c)
{
    CMoveListEntry e;
    if (c.size() < 6) return e;
    e.strTitle = c[0];
    e.nTarget = c[1] == kSelected ? 0 : 1;
    e.nCoordinate = c[2] == kAbsolute ? 0 : 1;
    const auto* pEnd = std::end(g_pszMoveBaseNames);
    e.nBase = static_cast<int>(std::find_if(std::begin(g_pszMoveBaseNames), pEnd,
                                            [&](const char16_t* p) { return c[3] == p; }) -
                               std::begin(g_pszMoveBaseNames));
    if (e.nBase > 8) e.nBase = 8;
    e.bXPos = c[4] != kUnset;
    e.nXPos = e.bXPos ? _wtoi(c[4].GetString()) : 0;
    e.bYPos = c[5] != kUnset;
    e.nYPos = e.bYPos ? _wtoi(c[5].GetString()) : 0;
    return e;
}

// The file may come from elsewhere: a Count far above the entries present
// would make millions of default rows. So the rows end at the highest
// [DataN] section the file holds, and no section number counts past the
// file's length in bytes (every entry the dialog writes takes well over a
// hundred), so a hand-made gap never costs more rows than the file has
// bytes.
std::vector<CMoveListEntry> ReadMoveList(const kw::CProfileText& file)
{
    const int nCount = static_cast<int>(file.GetInt(u"List", u"Count", 0));
    long long nHighest = 0;
    for (const std::u16string& strName : file.GetSectionNames()) {
        const long long n = DataSectionNumber(strName);
        if (n <= static_cast<long long>(file.GetByteCount())) nHighest = std::max(nHighest, n);
    }
    const int nRows = nCount <= 0 ? 0 : static_cast<int>(std::min<long long>(nCount, nHighest));
    std::vector<CMoveListEntry> entries;
    entries.reserve(static_cast<size_t>(nRows));
    for (int i = 1; i <= nRows; ++i) {
        CString strSection;
        strSection.Format(u"Data%d", i);
        const char16_t* s = strSection.GetString();
        CMoveListEntry e;
        e.strTitle = file.GetString(s, u"Title", u"", kTitleChars);
        e.nTarget = file.GetInt(s, u"Target", 0) != 0 ? 1 : 0;
        e.nCoordinate = file.GetInt(s, u"Coordinate", 0) != 0 ? 1 : 0;
        const UINT nBase = file.GetInt(s, u"Base", 0);
        // A base the table does not name would show one corner and move to
        // another; it reads as the corner the move uses.
        e.nBase = nBase <= 8 ? static_cast<int>(nBase) : 8;
        e.bXPos = file.GetInt(s, u"XPosCheck", 1) != 0 ? 1 : 0;
        e.nXPos = static_cast<int>(file.GetInt(s, u"XPos", 0));
        e.bYPos = file.GetInt(s, u"YPosCheck", 1) != 0 ? 1 : 0;
        e.nYPos = static_cast<int>(file.GetInt(s, u"YPos", 0));
        entries.push_back(e);
    }
    return entries;
}

std::vector<CMoveListEntry> ReadMoveList(const CString& strPath) { return ReadMoveList(kw::CProfileText(strPath)); }

std::u16string MoveListText(const std::vector<std::vector<CString>>& rows)
{
    CString strText;
    strText.Format(u"[List]\r\nCount=%d\r\n", static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const CMoveListEntry e = MoveEntryFromColumns(rows[i]);
        const CString strX = e.bXPos ? rows[i][4] : CString(u"0");
        const CString strY = e.bYPos ? rows[i][5] : CString(u"0");
        CString strEntry;
        strEntry.Format(u"[Data%d]\r\nTitle=%s\r\nTarget=%s\r\nCoordinate=%s\r\nBase=%s\r\nXPosCheck=%s\r\nXPos=%s\r\n"
                        u"YPosCheck=%s\r\nYPos=%s\r\n",
                        static_cast<int>(i + 1), e.strTitle.GetString(), e.nTarget ? u"1" : u"0",
                        e.nCoordinate ? u"1" : u"0", Number(e.nBase).GetString(), e.bXPos ? u"1" : u"0",
                        strX.GetString(), e.bYPos ? u"1" : u"0", strY.GetString());
        strText += strEntry;
    }
    return strText.str();
}

BOOL WriteMoveList(const CString& strPath, const std::u16string& strText)
{
    const std::string bytes = "\xFF\xFE" + kw::Utf16UnitsToLeBytes(strText);
    return kw::SafeWriteFile(strPath, bytes.data(), bytes.size()) == CFileException::none ? TRUE : FALSE;
}
