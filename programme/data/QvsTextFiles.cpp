#include "programme/data/QvsTextFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/LocalPathScope.h"
#include "platform/SafeWrite.h"
#include "platform/WinPath.h"
#include "programme/data/QvsFiles.h"
#include "system/base/CptEnvFile.h"

namespace qvs {

namespace {

// The causes a store meets, as the errno values whose texts the library
// shows; anything else is an input/output error.
constexpr struct { int nCause; int nErrno; } s_causeErrnos[] = {
    {CFileException::fileNotFound, ENOENT},     {CFileException::badPath, ENOTDIR},
    {CFileException::accessDenied, EACCES},     {CFileException::sharingViolation, EBUSY},
    {CFileException::lockViolation, EAGAIN},    {CFileException::diskFull, ENOSPC},
    {CFileException::removeCurrentDir, EBUSY},  {CFileException::tooManyOpenFiles, EMFILE},
};

} // namespace

int ErrnoOfFileCause(int nCause)
{
    for (const auto& c : s_causeErrnos)
        if (c.nCause == nCause) return c.nErrno;
    return EIO;
}

bool IsPlainFileWithin(const CString& strPath, ULONGLONG nMaxBytes)
{
    struct stat st {};
    return !strPath.IsEmpty() && ::stat(kw::LocalPath(strPath).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           static_cast<ULONGLONG>(st.st_size) <= nMaxBytes;
}

int LoadBoundedEnvFile(CCptEnvFile& env, const CString& strPath)
{
    // The look and the open resolve the stored path once between them.
    const kw::CLocalPathScope scope(strPath, true);
    if (!scope.IsPlainFileWithin(kMaxQvsTextFileBytes)) {
        env.Load(nullptr);
        return 0;
    }
    return env.Load(strPath);
}

std::vector<CString> SplitCsvFields(std::u16string_view line, size_t nMax)
{
    // The state machine of CKwTextFile::GetCsvData, walked once: a quote
    // opens a quoted part wherever it stands, the first closing quote ends
    // the field's value, and a lone quote at the very end hides the field
    // it starts and every later one.
    std::vector<CString> fields;
    // A field per comma at most: the page lines hold hundreds, and growing
    // the list moved every field again at each step.
    size_t nCommas = 0;
    for (size_t n = line.find(u','); n != std::u16string_view::npos && nCommas < nMax; n = line.find(u',', n + 1))
        ++nCommas;
    fields.reserve(std::min(nMax, nCommas + 1));
    auto unquote = [](std::u16string_view s) {
        std::u16string r;
        r.reserve(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            r += s[i];
            if (s[i] == u'"' && i + 1 < s.size() && s[i + 1] == u'"') ++i;
        }
        return CString(r);
    };
    const size_t nLen = line.size();
    size_t nStart = 0;
    bool bQuoted = false, bClosed = false;
    CString strClosed;
    for (size_t i = 0; i < nLen && fields.size() < nMax; ++i) {
        const char16_t c = line[i];
        if (!bQuoted) {
            if (c == u',') {
                fields.push_back(bClosed ? strClosed : CString(line.substr(nStart, i - nStart)));
                bClosed = false;
                nStart = i + 1;
            } else if (c == u'"') {
                if (i == nLen - 1) {
                    // A field whose value closed already is found all the same.
                    if (bClosed) fields.push_back(strClosed);
                    return fields;
                }
                nStart = i + 1;
                bQuoted = true;
            }
        } else if (c == u'"') {
            if (i + 1 < nLen && line[i + 1] == u'"') {
                ++i;
                continue;
            }
            if (!bClosed) {
                strClosed = unquote(line.substr(nStart, i - nStart));
                bClosed = true;
            }
            bQuoted = false;
        }
    }
    if (fields.size() >= nMax) return fields;
    if (bClosed) fields.push_back(strClosed);
    else if (bQuoted) fields.push_back(unquote(line.substr(nStart)));
    else fields.push_back(CString(line.substr(nStart)));
    return fields;
}

CString GetValueText(const CString& strLine)
{
    const int nEqual = strLine.Find(u'=');
    return nEqual < 0 ? CString() : strLine.Mid(nEqual + 1);
}

void AppendDecimal(CString& str, int n)
{
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, n);
    char16_t wide[16];
    int nLen = 0;
    for (const char* p = buf; p != res.ptr; ++p) wide[nLen++] = static_cast<char16_t>(*p);
    str.Append(wide, nLen);
}

bool IsDigitsOnly(const CString& strText)
{
    if (strText.IsEmpty()) return false;
    for (int i = 0; i < strText.GetLength(); ++i)
        if (strText[i] < u'0' || strText[i] > u'9') return false;
    return true;
}

int WriteAnsiTextWhole(const CString& strPath, const CString& strText)
{
    const std::string strAnsi = kw::Utf16ToCp932(strText.str());
    std::string strBytes;
    strBytes.reserve(strAnsi.size() + strAnsi.size() / 16);
    for (const char c : strAnsi) {
        if (c == '\n') strBytes += '\r';
        strBytes += c;
    }
    const int nCause = kw::SafeWriteFile(strPath, strBytes.data(), strBytes.size());
    if (nCause == CFileException::none) return 1;
    QvsSetLastError(ErrnoOfFileCause(nCause));
    return 0;
}

} // namespace qvs
