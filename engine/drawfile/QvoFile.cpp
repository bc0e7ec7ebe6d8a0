#include "engine/drawfile/QvoFile.h"

#include "engine/drawfile/QvoFileLines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <string>
#include <string_view>

#include "engine/scenestore/Csv.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/CrtNumbers.h"
#include "platform/File.h"
#include "platform/WinPath.h"
#include "system/base/VyrFiles.h"

uint16_t CQvoFile::m_cfKwObject = 0;
uint16_t CQvoFile::m_cfKwTextObject = 0;
std::atomic<int32_t> CQvoFile::m_nConvFontSizeSelToHeight{0};

namespace {

// The C library's white space in the "C" locale.
bool IsCSpace(unsigned char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

// Font names that older systems stored and the names of their successors;
// compared exactly.
constexpr struct { const char16_t* pszOld; const char16_t* pszNew; } s_fontNames[] = {
    {u"TT-JTCウインM8", u"TT-JTCウインM8N"},
    {u"TT-JTCウインM8_P", u"TT-JTCウインM8N_P"},
    {u"TT-JTCナミキPOP-U", u"TT-JTCナミキPOP-UN"},
    {u"TT-JTCナミキPOP-U_P", u"TT-JTCナミキPOP-UN_P"},
    {u"TT-ｳｲﾝｸｽ-L10-S10", u"TT-ｳｲﾝｸｽ-L10-S10N"},
    {u"TT-ｳｲﾝｸｽ-L10-S10_P", u"TT-ｳｲﾝｸｽ-L10-S10N_P"},
};

int HexDigitOrZero(char16_t ch)
{
    if (ch >= u'1' && ch <= u'9') return ch - u'0';
    if (ch >= u'A' && ch <= u'F') return ch - u'A' + 10;
    if (ch >= u'a' && ch <= u'f') return ch - u'a' + 10;
    return 0;
}

} // namespace

CQvoFile::CQvoFile() : m_DBDate(static_cast<int64_t>(std::time(nullptr)))
{
    // Once per process, so that constructions on several threads never
    // write the class-wide ids at the same time.
    static const bool s_bRegistered = [] {
        m_cfKwObject = static_cast<uint16_t>(KwRegisterClipboardFormat(u"CF_KW_OBJECT"));
        m_cfKwTextObject = static_cast<uint16_t>(KwRegisterClipboardFormat(u"CF_KW_TEXT_OBJECT"));
        return true;
    }();
    (void)s_bRegistered;
}

// ---- Lines ----

int32_t CQvoFile::WriteLine(const CString& str, CFile* pFile, int32_t nUtf8)
{
    std::string bytes = nUtf8 ? kw::Utf16ToUtf8(str.str()) : kw::Utf16ToCp932(str.str());
    bytes += "\r\n";
    pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    return 0;
}

int32_t CQvoFile::ReadLineA(CStringA& str, CFile* pFile)
{
    std::string& line = str.str();
    while (ReadRawLineA(str, pFile)) {
        size_t nSkip = 0;
        while (nSkip < line.size() && IsCSpace(static_cast<unsigned char>(line[nSkip]))) ++nSkip;
        line.erase(0, nSkip);
        if (!line.empty()) return 1;
    }
    return 0;
}

// The file is read in blocks, and what a block holds past the line's end is
// given back by a seek, so the file stands right after the line for readers
// that go on with it themselves. A block starts small, as most lines are,
// and doubles while the line goes on, so a long line costs a few reads of
// its own size.
int32_t CQvoFile::ReadRawLineA(CStringA& str, CFile* pFile)
{
    std::string& line = str.str();
    line.clear();
    if (!pFile) return 0;
    constexpr UINT kFirstBlock = 256, kLastBlock = 64 * 1024;
    // The first block, enough for most lines, needs no allocation.
    char first[kFirstBlock];
    std::string more;
    for (UINT nBlock = kFirstBlock;; nBlock = std::min(nBlock * 2, kLastBlock)) {
        char* block = first;
        if (nBlock > kFirstBlock) {
            more.resize(nBlock);
            block = more.data();
        }
        const UINT nRead = pFile->Read(block, nBlock);
        if (nRead == 0) return line.empty() ? 0 : 1;
        const size_t nEnd = std::string_view(block, nRead).find_first_of("\r\n");
        if (nEnd == std::string_view::npos) {
            line.append(block, nRead);
            continue;
        }
        line.append(block, nEnd);
        size_t nUsed = nEnd + 1;
        // A CR ends the line alone or with the LF after it.
        if (block[nEnd] == '\r') {
            if (nUsed < nRead) {
                if (block[nUsed] == '\n') ++nUsed;
            } else {
                unsigned char chNext = 0;
                if (pFile->Read(&chNext, 1) == 1 && chNext != '\n') pFile->Seek(-1, CFile::current);
            }
        }
        if (nUsed < nRead) pFile->Seek(-static_cast<LONGLONG>(nRead - nUsed), CFile::current);
        return 1;
    }
}

int32_t CQvoFile::ReadLine(CString& str, CFile* pFile, int32_t nUtf8)
{
    str.Empty();
    CStringA strBytes;
    if (!ReadLineA(strBytes, pFile)) return 0;
    str = CString(nUtf8 ? kw::Utf8ToUtf16(strBytes.str()) : kw::Cp932ToUtf16(strBytes.str()));
    return 1;
}

int32_t CQvoFile::ReadHeadLine(CString& str, CFile* pFile, int32_t nUtf8, size_t nMaxBytes)
{
    str.Empty();
    if (!pFile) return 0;
    std::string bytes(nMaxBytes, '\0');
    size_t nHave = 0;
    while (nHave < nMaxBytes) {
        const UINT n = pFile->Read(bytes.data() + nHave, static_cast<UINT>(std::min<size_t>(nMaxBytes - nHave, 0x10000)));
        if (n == 0) break;
        nHave += n;
    }
    bytes.resize(nHave);
    // Blank lines and leading white space go, as ReadLine skips them.
    size_t nFrom = 0;
    while (nFrom < bytes.size() && IsCSpace(static_cast<unsigned char>(bytes[nFrom]))) ++nFrom;
    if (nFrom == bytes.size()) return 0;
    const size_t nEnd = std::min(bytes.find_first_of("\r\n", nFrom), bytes.size());
    const std::string_view line(bytes.data() + nFrom, nEnd - nFrom);
    str = CString(nUtf8 ? kw::Utf8ToUtf16(line) : kw::Cp932ToUtf16(line));
    return 1;
}

void CQvoFile::UTF8toString(const char* pszUtf8, CString& str)
{
    str = CString(pszUtf8 ? kw::Utf8ToUtf16(pszUtf8) : std::u16string());
}

void CQvoFile::StringUTF8toString(const CString& str, CString& strOut)
{
    strOut = CString(kw::Utf8ToUtf16(kw::Utf16ToCp932(str.str())));
}

// ---- Fields ----

CString CQvoFile::SetString(const CString& str)
{
    return CCsv::CnvString(str);
}

CString CQvoFile::CSV_Read(const CString& strLine, int32_t n)
{
    if (n < 0) return CString();
    CCsv csv(strLine);
    CString strField;
    for (int32_t i = 0; i <= n; ++i) {
        strField = csv.GetWord();
        // Past the end every field is empty; no need to count the rest.
        if (csv.GetLength() == 0 && i < n) return CString();
    }
    return strField;
}

CString& CQvoFile::CSV_Read_Top(const char16_t* pszLine, CString& strTop)
{
    if (!pszLine) {
        strTop.Empty();
        return strTop;
    }
    const std::u16string_view line(pszLine);
    strTop = CString(line.substr(0, line.find(u',')));
    return strTop;
}

int32_t CQvoFile::CnvInt(const char16_t* psz, int32_t nDef)
{
    if (!psz || !*psz) return nDef;
    return _wtoi(psz);
}

double CQvoFile::CnvDbl(const char16_t* psz, double dDef)
{
    if (!psz || !*psz) return dDef;
    return _wtof(psz);
}

uint32_t CQvoFile::CnvHex(const char16_t* psz, uint32_t nDef)
{
    if (!psz || !*psz) return nDef;
    return CCsv::CnvHex(psz);
}

CString CQvoFile::BinaryToString(const BYTE* pData, uint64_t nCount)
{
    if (!pData) return CString();
    static constexpr char16_t s_digits[] = u"0123456789ABCDEF";
    std::u16string s;
    s.reserve(static_cast<size_t>(nCount) * 2);
    for (uint64_t i = 0; i < nCount; ++i) {
        s += s_digits[pData[i] >> 4];
        s += s_digits[pData[i] & 15];
    }
    return CString(std::move(s));
}

std::unique_ptr<BYTE[]> CQvoFile::StringToBinary(const CString& str, uint64_t& nCount)
{
    nCount = 0;
    if (str.IsEmpty()) return nullptr;
    const std::u16string& s = str.str();
    nCount = s.size() / 2;
    auto pData = std::make_unique<BYTE[]>(static_cast<size_t>(nCount));
    for (size_t i = 0; i < nCount; ++i)
        pData[i] = static_cast<BYTE>(HexDigitOrZero(s[2 * i]) << 4 | HexDigitOrZero(s[2 * i + 1]));
    return pData;
}

// ---- Files and paths ----

int32_t CQvoFile::FileOpen(CFile* pFile, const char16_t* pszPath, UINT nFlags)
{
    return RetryWhileHeld([&](CFileException& e) { return pFile->Open(pszPath, nFlags, &e) != 0; });
}

int32_t CQvoFile::RetryWhileHeld(const std::function<bool(CFileException&)>& attempt)
{
    DWORD nAttempts = CVyrFiles::GetRetryCount();
    if (nAttempts == 0) nAttempts = 3;
    DWORD dwWait = CVyrFiles::GetRetryWait();
    if (dwWait == 0) dwWait = 200;
    for (DWORD nAttempt = 1;; ++nAttempt) {
        CFileException e;
        if (attempt(e)) return 1;
        char16_t szError[512] = {};
        e.GetErrorMessage(szError, 512);
        m_strErrMsg = szError;
        if (!FileRetryCheck(e.m_cause) || nAttempt >= nAttempts) return 0;
        Sleep(dwWait);
    }
}

int32_t CQvoFile::FileRetryCheck(int32_t nCause)
{
    return CVyrFiles::FileRetryCheck(nCause) ? 1 : 0;
}

CString CQvoFile::AbsoluteToRelativePath(const CString& strPath) const
{
    if (m_nRelativePathMode == 0) return strPath;
    if (strPath.Left(m_strRelativePath.GetLength()).CompareNoCase(m_strRelativePath) != 0) return strPath;
    char16_t szRelative[MAX_PATH] = {};
    if (!PathRelativePathToW(szRelative, m_strRelativePath, FILE_ATTRIBUTE_DIRECTORY, strPath, FILE_ATTRIBUTE_NORMAL))
        return strPath;
    return CString(szRelative);
}

CString CQvoFile::RelativeToAbsolutePath(const CString& strPath) const
{
    CString strResolved = strPath;
    if (m_nRelativePathMode != 0 && !strPath.IsEmpty() && PathIsRelativeW(strPath)) {
        char16_t szJoined[MAX_PATH] = {};
        // A local base folder ("/srv/captions") stays local: the shell's
        // join would turn its separators into "\" and make it a
        // drive-relative name.
        if (m_strRelativePath.GetLength() > 0 && m_strRelativePath.str()[0] == u'/')
            strResolved = CString(m_strRelativePath.str() + u"/" + strPath.str());
        else if (PathCombineW(szJoined, m_strRelativePath, strPath))
            strResolved = CString(szJoined);
    }
    if (!strResolved.IsEmpty()) m_resolvedPaths.push_back(strResolved);
    return strResolved;
}

void CQvoFile::RegistCurrentFolder(const CString& strPath)
{
    CString strDrive, strDir;
    kw::SplitPath(strPath, &strDrive, &strDir, nullptr, nullptr);
    m_strCurrentFolder = strDrive + strDir;
}

CString CQvoFile::ConvertToCurrentFolderAbsolutePath(const CString& strPath) const
{
    // An empty reference names no file; it stays empty.
    if (strPath.IsEmpty() || !PathIsRelativeW(strPath)) return strPath;
    char16_t szJoined[MAX_PATH] = {};
    if (!PathCombineW(szJoined, m_strCurrentFolder, strPath)) return strPath;
    return CString(szJoined);
}

CString CQvoFile::ReplaceFontName(const CString& strName)
{
    for (const auto& names : s_fontNames)
        if (strName == names.pszOld) return CString(names.pszNew);
    return strName;
}

// A draw file carries several of these an object (a save of 200
// rectangles a thousand): the format's parse, locale switch and printf
// cost more than the number. to_chars writes a finite value's digits as
// printf does, correctly rounded and with a point whatever the locale;
// anything else goes the format's way.
CString kw::qvo::Fixed4(double d)
{
    char sz[48];
    if (std::isfinite(d))
        if (const auto r = std::to_chars(sz, sz + sizeof sz, d, std::chars_format::fixed, 4); r.ec == std::errc())
            return CString(std::u16string(sz, r.ptr));
    return CString(KwFormat(u"%0.4f", d));
}
