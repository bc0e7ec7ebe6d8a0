#include "editor/scenestore/UVADBAccess.h"

#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "system/base/VyrLog.h"

namespace {

constexpr int kFieldEnds[CUVADBAccess::kFieldCount] = {512, 640, 680, 720, 735, 739, 749, 877, 941,
                                                       942, 945, 969, 993, 1007, 1012, 1022, 1024};
constexpr int kOrderFieldEnds[CUVADBAccess::kOrderFieldCount] = {512, 522, 650, 778, 808, 823, 837, 838, 852, 854,
                                                                 884, 899, 913, 923, 987, 1001, 1006, 1022, 1024};

constexpr const char16_t* s_orderStates[] = {u"未発注", u"発注済", u"差し戻"};
constexpr const char16_t* s_productionStates[] = {u"未発注",         u"未振り分け", u"未作画", u"作画中", u"校閲処理中",
                                                  u"レンダリング中", u"処理中",     u"作画済", u"承認済"};

// A state word for a one-character digit, else "未定義".
template <size_t N>
CString StateWord(const CString& strField, const char16_t* const (&words)[N])
{
    if (strField.GetLength() == 1 && strField[0] >= u'0' && static_cast<size_t>(strField[0] - u'0') < N)
        return CString(words[strField[0] - u'0']);
    return CString(u"未定義");
}

} // namespace

CUVADBAccess::CUVADBAccess(EBuild build) : m_build(build)
{
    if (build == programmeBuild) {
        m_nFieldCount = kOrderFieldCount;
        std::memcpy(m_nFieldEnd, kOrderFieldEnds, sizeof kOrderFieldEnds);
    } else {
        std::memcpy(m_nFieldEnd, kFieldEnds, sizeof kFieldEnds);
    }
}

CUVADBAccess::~CUVADBAccess()
{
    Close();
}

bool CUVADBAccess::AppendRecord(const char16_t* pszPath, const std::vector<CString>& fields)
{
    if (m_build != editorBuild || fields.size() < kFieldCount - 1 || !pszPath) return false;
    char record[kRecordSize];
    std::memset(record, ' ', sizeof record);
    int nStart = 0;
    for (int i = 0; i < kFieldCount; ++i) {
        const int nWidth = m_nFieldEnd[i] - nStart;
        const CString strField = i == kFieldCount - 1 ? CString(u"\r\n") : fields[static_cast<size_t>(i)];
        // The text is cut to the field, never within a double-byte
        // character; the field's own spaces stay after it.
        std::string field(static_cast<size_t>(nWidth) + 1, '\0');
        const size_t cb = kw::Utf16ToCp932Field(strField.str(), field.data(), field.size());
        std::memcpy(record + nStart, field.data(), cb);
        nStart = m_nFieldEnd[i];
    }

    // Writers of one file on several machines are kept apart by the
    // exclusive open; the record goes after the old content, which is
    // never written again.
    CFile file;
    const UINT nFlags = CFile::modeReadWrite | CFile::shareExclusive | CFile::modeCreate | CFile::modeNoTruncate |
                        CFile::typeBinary;
    for (int nAttempt = 0;; ++nAttempt) {
        CFileException error;
        if (file.Open(pszPath, nFlags, &error)) break;
        if (error.m_cause != CFileException::sharingViolation) return false;
        if (nAttempt + 1 >= kOpenAttempts) {
            CString strMsg;
            strMsg.Format(u"AppendRecord(%s) = the file stayed held by another writer", pszPath);
            CVyrLog::AddGlobalLog(2, 0, u"CUVADBAccess", strMsg, 1);
            return false;
        }
        Sleep(kOpenWait);
    }
    try {
        file.SeekToEnd();
        file.Write(record, sizeof record);
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        file.Abort();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Order status

bool CUVADBAccess::Open(const char16_t* pszPath, bool bUpdate)
{
    Close();
    CFileStatus status;
    if (pszPath == nullptr || !CFile::GetStatus(pszPath, status)) return false;
    const UINT nFlags = bUpdate ? CFile::modeReadWrite | CFile::shareDenyWrite | CFile::typeBinary
                                : CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary;
    for (int nAttempt = 0;; ++nAttempt) {
        if (m_file.Open(pszPath, nFlags)) break;
        if (nAttempt + 1 >= kLoadAttempts) return false;
        Sleep(kLoadWait);
    }
    try {
        const ULONGLONG nLength = m_file.GetLength();
        if (nLength > kMaxImageBytes) {
            CString strMsg;
            strMsg.Format(u"Open(%s) = %llu bytes, more than an order-status file holds", pszPath,
                          static_cast<unsigned long long>(nLength));
            CVyrLog::AddGlobalLog(2, 0, u"CUVADBAccess", strMsg, 1);
            m_file.Abort();
            return false;
        }
        m_image.assign(static_cast<size_t>(nLength) + 1, '\0');
        size_t nRead = 0;
        while (nRead < nLength) {
            const UINT nGot = m_file.Read(m_image.data() + nRead, static_cast<UINT>(nLength - nRead));
            if (nGot == 0) break;
            nRead += nGot;
        }
        // A file cut short meanwhile holds what was read.
        m_nLength = nRead;
        m_image.resize(nRead + 1);
    } catch (CFileException* e) {
        e->Delete();
        m_file.Abort();
        m_image.clear();
        m_nLength = 0;
        return false;
    } catch (const std::bad_alloc&) {
        m_file.Abort();
        m_image.clear();
        m_nLength = 0;
        return false;
    }
    if (!bUpdate) m_file.Abort();
    m_bOpenUpdate = bUpdate;
    m_nRecordSize = kRecordSize;
    m_bLoaded = true;
    return true;
}

bool CUVADBAccess::OpenRead(const char16_t* pszPath)
{
    return Open(pszPath, false);
}

bool CUVADBAccess::OpenUpdate(const char16_t* pszPath)
{
    return Open(pszPath, true);
}

UINT CUVADBAccess::GetRecordCount() const
{
    return m_bLoaded ? static_cast<UINT>(m_nLength / kRecordSize) : 0;
}

CString CUVADBAccess::GetRecord(UINT n) const
{
    if (!m_bLoaded || n >= GetRecordCount()) return CString();
    return CString(kw::Cp932ToUtf16(std::string_view(m_image.data() + static_cast<size_t>(n) * kRecordSize, kRecordSize)));
}

CString CUVADBAccess::GetField(const CString& strRecord, UINT n) const
{
    if (n >= static_cast<UINT>(m_nFieldCount)) return CString();
    // The record's text over a record of spaces, cut to its size without
    // keeping half a double-byte character.
    std::string record(kRecordSize + 1, '\0');
    const size_t cb = kw::Utf16ToCp932Field(strRecord.str(), record.data(), record.size());
    std::memset(record.data() + cb, ' ', kRecordSize - cb);
    const int nStart = n == 0 ? 0 : m_nFieldEnd[n - 1];
    const int nEnd = m_nFieldEnd[n];
    CString strField(kw::Cp932ToUtf16(std::string_view(record.data() + nStart, static_cast<size_t>(nEnd - nStart))));
    strField.TrimRight(u' ');
    return FormatField(strField, n);
}

CString CUVADBAccess::GetRecordField(UINT nRecord, UINT n) const
{
    if (!m_bLoaded || nRecord >= GetRecordCount() || n >= static_cast<UINT>(m_nFieldCount)) return CString();
    const char* pRecord = m_image.data() + static_cast<size_t>(nRecord) * kRecordSize;
    const int nStart = n == 0 ? 0 : m_nFieldEnd[n - 1];
    const int nEnd = m_nFieldEnd[n];
    CString strField(kw::Cp932ToUtf16(std::string_view(pRecord + nStart, static_cast<size_t>(nEnd - nStart))));
    strField.TrimRight(u' ');
    return FormatField(strField, n);
}

CString CUVADBAccess::FormatField(const CString& strField, UINT n) const
{
    if (m_build != programmeBuild) return strField;
    switch (n) {
    case 6:
    case 8:
    case 12:
    case 15:
        if (strField.GetLength() != 14) return strField;
        return strField.Left(4) + u"/" + strField.Mid(4, 2) + u"/" + strField.Mid(6, 2) + u" " + strField.Mid(8, 2) +
               u":" + strField.Mid(10, 2) + u":" + strField.Mid(12, 2);
    case 7: return StateWord(strField, s_orderStates);
    case 9: return StateWord(strField, s_productionStates);
    case 13: return CString();
    default: return strField;
    }
}

bool CUVADBAccess::SetRecordKey(UINT n, const CString& strKey)
{
    if (!m_bLoaded || !m_bOpenUpdate || n >= GetRecordCount()) return false;
    std::string key(kKeySize + 1, '\0');
    const size_t cb = kw::Utf16ToCp932Field(strKey.str(), key.data(), key.size());
    char* pRecord = m_image.data() + static_cast<size_t>(n) * kRecordSize;
    std::memset(pRecord, ' ', kKeySize);
    std::memcpy(pRecord, key.data(), cb);
    return true;
}

bool CUVADBAccess::DeleteRecord(UINT n)
{
    if (!m_bLoaded || !m_bOpenUpdate || n >= GetRecordCount()) return false;
    const auto first = m_image.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(n) * kRecordSize);
    m_image.erase(first, first + kRecordSize);
    m_nLength -= kRecordSize;
    return true;
}

bool CUVADBAccess::DeleteRecords(const std::vector<UINT>& numbers)
{
    if (!m_bLoaded || !m_bOpenUpdate) return false;
    const UINT nCount = GetRecordCount();
    std::vector<char> drop(nCount, 0);
    for (UINT n : numbers) {
        if (n >= nCount) return false;
        drop[n] = 1;
    }
    // Each kept record moves down once, so removing many records of a
    // large file costs one pass rather than one shift per record.
    size_t nTo = 0;
    for (UINT n = 0; n < nCount; ++n) {
        if (drop[n]) continue;
        const size_t nFrom = static_cast<size_t>(n) * kRecordSize;
        if (nTo != nFrom) std::memmove(m_image.data() + nTo, m_image.data() + nFrom, kRecordSize);
        nTo += kRecordSize;
    }
    // A partial record after the last whole one stays after them.
    const size_t nTail = m_nLength - static_cast<size_t>(nCount) * kRecordSize;
    if (nTail > 0) std::memmove(m_image.data() + nTo, m_image.data() + static_cast<size_t>(nCount) * kRecordSize, nTail);
    m_nLength = nTo + nTail;
    m_image.resize(m_nLength + 1);
    m_image[m_nLength] = '\0';
    return true;
}

bool CUVADBAccess::Save()
{
    // Written in place through the file kept open since OpenUpdate: that
    // open is what keeps the other workstations from writing meanwhile,
    // and a file replaced by another name would let one of them load the
    // old content and write over these changes. The image is never longer
    // than the file was, so the write needs no new room on the disk.
    if (!m_bLoaded || !m_bOpenUpdate) return false;
    try {
        m_file.SeekToBegin();
        if (m_nLength > 0) m_file.Write(m_image.data(), static_cast<UINT>(m_nLength));
        m_file.SetLength(m_nLength);
        m_file.Flush();
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
    return true;
}

bool CUVADBAccess::Close()
{
    if (m_bOpenUpdate) m_file.Abort();
    m_bOpenUpdate = false;
    m_bLoaded = false;
    m_image.clear();
    m_image.shrink_to_fit();
    m_nLength = 0;
    m_nRecordSize = 0;
    return true;
}
