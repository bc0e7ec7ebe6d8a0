/*
 * Keeps a table of programme links as 13 parallel string columns, read from and written to one
 * text file. Load empties the table, collects the lines with ReadLines and splits each with
 * ParseLine; Save has BuildText make the sorted text and then writes it. Queries and changes touch
 * only the columns in memory, so a change reaches the file at the next Save. The engine given to
 * SetEngine decides the width of codes and looks up location names, and m_strLocationPath narrows
 * the queries that ask Belongs.
 */
#include "programme/data/ItemCoopeRation.h"

#include <algorithm>
#include <cerrno>

#include "platform/Clock.h"
#include "platform/CrtNumbers.h"
#include "platform/File.h"
#include "platform/LocalPathScope.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/data/QvsTextFiles.h"
#include "programme/data/SortStringArray.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrFiles.h"

namespace {

// The wait comes before every try but the first, so a lasting failure adds 400 ms of waiting.
constexpr int kAttempts = 5;
constexpr DWORD kRetryWaitMs = 100;
constexpr int kSortKeyBytes = 10;

// "7" at width 3 becomes "007"; a text already as long as the width is returned uncut.
CString PadLeft(const CString& s, int nWidth)
{
    return s.GetLength() >= nWidth ? s : CString(std::u16string(static_cast<size_t>(nWidth - s.GetLength()), u'0')) + s;
}

bool IsStorableName(const CString& s) { return s.FindOneOf(u",\"") < 0; }

// An empty line counts as blank too, which lets ReadLines look at the first character right after
// this test.
bool IsBlank(const CString& s)
{
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] != u' ' && s[i] != u'\t' && s[i] != u'\r') return false;
    return true;
}

} // namespace

int CItemCoopeRation::GetCount() const
{
    // The columns are public and may differ in length, so the shortest one decides: an entry
    // exists only where all 13 reach, and loops up to the count can index any column.
    size_t n = m_arrColumns[0].size();
    for (const auto& column : m_arrColumns) n = std::min(n, column.size());
    return static_cast<int>(n);
}

void CItemCoopeRation::Clear()
{
    for (auto& column : m_arrColumns) column.clear();
}

int CItemCoopeRation::FileExists() const
{
    CFileStatus status;
    return CFile::GetStatus(FilePath(), status) && (status.m_attribute & CFile::directory) == 0 ? 1 : 0;
}

int CItemCoopeRation::CodeWidth() const
{
    // Without an engine the width is that of type 0. BuildText pads saved codes to this width and
    // GetFormattedId shows them at it, so both change together.
    switch (m_pEngine != nullptr ? m_pEngine->GetInterfaceType() : 0) {
    case 0: return 5;
    case 2: return 6;
    case 9: return 2;
    default: return 3;
    }
}

int CItemCoopeRation::ReadLines(const CString& strPath)
{
    const kw::CLocalPathScope scope(strPath, true);   // the look and the opens resolve it once
    if (!scope.IsPlainFileWithin(kMaxFileBytes)) return 0;
    for (int i = 0; i < kAttempts; ++i) {
        if (i > 0) Sleep(kRetryWaitMs);
        CKwTextFile file;
        if (!CVyrFiles::FileOpenR(&file, strPath)) continue;
        m_arrLines.clear();
        CString strLine;
        bool bTooMany = false;
        while (CVyrFiles::FileReadString(&file, strLine)) {
            // A blank line is no entry: written back it would become one of
            // zeros.
            if (IsBlank(strLine) || strLine[0] == u'/') continue;
            // Tested before the line is added, so 50000 entries are accepted and one more refuses
            // the file. The loop is left by break to let the file be closed first.
            if (m_arrLines.size() >= kMaxEntries) {
                bTooMany = true;
                break;
            }
            m_arrLines.push_back(strLine);
        }
        CVyrFiles::FileClose(&file);
        if (bTooMany) {
            // A part of the file must not pass for the whole, since a later Save would write back
            // only that part.
            m_arrLines.clear();
            return 0;
        }
        return 1;
    }
    return 0;
}

void CItemCoopeRation::ParseLine(const CString& strLine)
{
    // Every comma splits, quotes or not; the 13th field ends at the next
    // comma and the rest of the line is dropped.
    CString fields[kColumns];
    int nField = 0, nStart = 0;
    const int nLen = strLine.GetLength();
    // The loop runs one past the last character so that a final field without a comma is stored. A
    // line such as 00012,0003,"News",4 fills four fields and leaves nine empty.
    for (int i = 0; i <= nLen && nField < kColumns; ++i) {
        if (i == nLen || strLine[i] == u',') {
            fields[nField++] = strLine.Mid(nStart, i - nStart);
            nStart = i + 1;
        }
    }
    for (int c = 0; c < kColumns; ++c) {
        fields[c].Trim(u'"');
        // Every column gets a value, empty or not, which keeps the columns equally long.
        m_arrColumns[c].push_back(fields[c]);
    }
}

int CItemCoopeRation::Load()
{
    // Cleared before any check, so a failed read leaves an empty table and not the previous one.
    Clear();
    if (!FileExists()) return 1;
    if (!ReadLines(FilePath())) return 0;
    for (const CString& strLine : m_arrLines) ParseLine(strLine);
    return 1;
}

void CItemCoopeRation::BuildText(CString& strText) const
{
    const int nWidth = CodeWidth();
    CSortStringArray lines;
    for (int n = 0; n < GetCount(); ++n) {
        const auto col = [&](int c) { return m_arrColumns[c][static_cast<size_t>(n)]; };
        // With width 5 the values 12, 3, News and 4 begin the line as 00012,0003,"News",4 and the
        // eight flags follow, an empty one written as 0. The location comes last, without quotes.
        CString s = PadLeft(col(0), nWidth) + u"," + PadLeft(col(1), 4) + u",\"" + col(2) + u"\",";
        s.AppendFormat(u"%d", _wtoi(col(3)));
        for (int c = 4; c < 12; ++c) s += u"," + (col(c).IsEmpty() ? CString(u"0") : col(c));
        s += u"," + col(12);
        // The location ends the line, so this takes one trailing backslash off it. After the next
        // Load it may differ from m_strLocationPath by that character, which NormalizeLocationPath
        // evens out.
        if (s[s.GetLength() - 1] == u'\\') s = s.Left(s.GetLength() - 1);
        lines.push_back(s);
    }
    // With five-digit codes the ten bytes are exactly code, comma and four-digit sub code; the
    // zero padding makes their byte order the numeric order.
    lines.m_nKeyStart = 0;
    lines.m_nKeyLength = kSortKeyBytes;
    lines.Sort();
    strText.Empty();
    for (const CString& s : lines) strText += s + u"\n";
}

int CItemCoopeRation::Save()
{
    CString strText;
    BuildText(strText);
    for (int i = 0; i < kAttempts; ++i) {
        if (i > 0) Sleep(kRetryWaitMs);
        // Cleared for each try, so that the text kept after a failure describes the last try.
        QvsSetLastError(0);
        m_strErrorText.Empty();
        if (qvs::WriteAnsiTextWhole(FilePath(), strText)) return 1;
        m_strErrorText = GetSystemErrorText(QvsGetLastError());
    }
    return 0;
}

CString CItemCoopeRation::NormalizeLocationPath() const
{
    CString s = m_strLocationPath;
    const CStringArray& places = m_arrColumns[12];
    // The first entry's location sets the form for the whole table: if it ends with a backslash,
    // the path gets one, otherwise one is taken off. An empty table counts as having none.
    const bool bSlash = !places.empty() && !places[0].IsEmpty() && places[0][places[0].GetLength() - 1] == u'\\';
    const bool bHas = !s.IsEmpty() && s[s.GetLength() - 1] == u'\\';
    if (bSlash && !bHas) s += u"\\";
    else if (!bSlash && bHas) s = s.Left(s.GetLength() - 1);
    return s;
}

// Does not check n; callers must have it within GetCount.
bool CItemCoopeRation::Belongs(int n) const
{
    return m_strLocationPath.IsEmpty() ||
           m_arrColumns[12][static_cast<size_t>(n)].CompareNoCase(NormalizeLocationPath()) == 0;
}

CString CItemCoopeRation::Column(int nColumn, int n) const
{
    return n >= 0 && n < GetCount() ? m_arrColumns[nColumn][static_cast<size_t>(n)] : CString();
}

int CItemCoopeRation::FindProgram(const CString& strName) const
{
    for (int n = 0; n < GetCount(); ++n)
        if (m_arrColumns[2][static_cast<size_t>(n)].CompareNoCase(strName) == 0 && Belongs(n)) return n;
    return -1;
}

int CItemCoopeRation::FindEntry(const CString& strCode, const CString& strSubCode) const
{
    // Looks through all locations and compares the codes as text, so "12" does not find "00012".
    // The first match wins.
    for (int n = 0; n < GetCount(); ++n)
        if (m_arrColumns[0][static_cast<size_t>(n)].CompareNoCase(strCode) == 0 &&
            m_arrColumns[1][static_cast<size_t>(n)].CompareNoCase(strSubCode) == 0)
            return n;
    return -1;
}

CString CItemCoopeRation::GetFormattedId(int n) const
{
    if (n < 0 || n >= GetCount() || !Belongs(n)) return CString();
    const int nWidth = CodeWidth();
    const CString s = Column(0, n);
    // A code that is too long keeps its right end: at width 3 "00012" becomes "012".
    return s.GetLength() > nWidth ? s.Right(nWidth) : PadLeft(s, nWidth);
}

// Gives the second field of the line, the sub code, and is empty for an entry of another location.
// The getters below that go straight to Column do not ask for the location.
CString CItemCoopeRation::GetItemName(int n) const
{
    return n >= 0 && n < GetCount() && Belongs(n) ? Column(1, n) : CString();
}

CString CItemCoopeRation::GetEntry(int n) const { return Column(3, n); }

CString CItemCoopeRation::GetProgramName(int n) const { return Column(2, n); }

CString CItemCoopeRation::GetLineFlagA(int k, int n) const
{
    // The flags lie in pairs from column 4 on: k = 1 reads column 6 here and column 7 in
    // GetLineFlagB.
    return k >= 0 && k < kLineGroup ? Column(4 + 2 * k, n) : CString();
}

CString CItemCoopeRation::GetLineFlagB(int k, int n) const
{
    return k >= 0 && k < kLineGroup ? Column(5 + 2 * k, n) : CString();
}

CString CItemCoopeRation::GetLocationName(const CString& strCode, const CString& strSubCode) const
{
    const int n = FindEntry(strCode, strSubCode);
    if (n < 0 || m_pEngine == nullptr) return CString();
    return m_pEngine->FindLocationNameByScText(Column(12, n));
}

// pValues must hold 13 strings in the order of the file's fields. An index equal to the count
// appends, as AddEntry uses it.
void CItemCoopeRation::SetEntry(size_t n, const CString* pValues)
{
    for (int c = 0; c < kColumns; ++c) {
        if (m_arrColumns[c].size() <= n) m_arrColumns[c].resize(n + 1);
        m_arrColumns[c][n] = pValues[c];
    }
}

int CItemCoopeRation::AddEntry(const CString& strName, const CString& strCode, const CString& strSubCode, int nCount,
                               const CString& strT1A, const CString& strT1B, const CString& strT2A,
                               const CString& strT2B, const CString& strT3A, const CString& strT3B,
                               const CString& strT4A, const CString& strT4B, const CString& strLocation)
{
    if (!IsStorableName(strName)) return 0;
    CString strCount;
    strCount.Format(u"%d", nCount);
    const CString values[kColumns] = {strCode, strSubCode, strName, strCount, strT1A, strT1B, strT2A,
                                      strT2B, strT3A, strT3B, strT4A, strT4B, strLocation};
    SetEntry(static_cast<size_t>(GetCount()), values);
    return 1;
}

int CItemCoopeRation::UpdateEntry(const CString& strName, const CString& strNewName, const CString& strCode,
                                  const CString& strSubCode, int nCount, const CString& strT1A,
                                  const CString& strT1B, const CString& strT2A, const CString& strT2B,
                                  const CString& strT3A, const CString& strT3B, const CString& strT4A,
                                  const CString& strT4B, const CString& strLocation)
{
    if (!IsStorableName(strNewName)) return 0;
    // Only the first entry with this name, case aside, is replaced, in all its columns; 0 means
    // that none was found.
    for (int n = 0; n < GetCount(); ++n) {
        if (m_arrColumns[2][static_cast<size_t>(n)].CompareNoCase(strName) != 0) continue;
        CString strCount;
        strCount.Format(u"%d", nCount);
        const CString values[kColumns] = {strCode, strSubCode, strNewName, strCount, strT1A, strT1B, strT2A,
                                          strT2B, strT3A, strT3B, strT4A, strT4B, strLocation};
        SetEntry(static_cast<size_t>(n), values);
        return 1;
    }
    return 0;
}

int CItemCoopeRation::RemoveEntry(const CString& strCode, const CString& strSubCode)
{
    const int n = FindEntry(strCode, strSubCode);
    if (n < 0) return 0;
    // The same position leaves every column, or the entries behind it would mix their fields.
    // Their indexes drop by one.
    for (auto& column : m_arrColumns) column.erase(column.begin() + n);
    return 1;
}
