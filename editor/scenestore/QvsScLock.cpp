#include "editor/scenestore/QvsScLock.h"

#include <cstring>

#include "platform/CodePage.h"

namespace {

constexpr UINT kLockFileFlags =
    CFile::modeReadWrite | CFile::shareDenyNone | CFile::modeCreate | CFile::modeNoTruncate | CFile::typeBinary;

} // namespace

CQvsScLock::CQvsScLock(int nPageCount) : m_nPageCount(nPageCount)
{
    m_ranges.reserve(kRangeTableSize);
}

CQvsScLock::~CQvsScLock()
{
    m_file.Abort();     // closing releases every range still locked
}

void CQvsScLock::CloseAndClear()
{
    m_ranges.clear();
    m_file.Abort();
    m_bLock = false;
}

void CQvsScLock::SetFolder(const char16_t* pszFolder)
{
    if (m_bLock) CloseAndClear();
    m_strPath.Empty();
    const CString strFolder(pszFolder ? pszFolder : u"");
    if (strFolder.FindOneOf(u"/;*?<>|") < 0) m_strPath.Format(u"%s\\Event.Pro", strFolder.GetString());
}

BOOL CQvsScLock::OpenLockFile(CFile& file, CFileException* pError) const
{
    if (m_strPath.IsEmpty()) return FALSE;
    return file.Open(m_strPath, kLockFileFlags, pError);
}

BOOL CQvsScLock::Lock(int nPage)
{
    if (nPage < 0 || m_nPageSize <= 0 || nPage + 1 > m_nPageCount) return FALSE;
    const int64_t nStart64 = static_cast<int64_t>(nPage) * m_nPageSize;
    if (nStart64 + m_nPageSize - 1 > INT32_MAX) return FALSE;
    const int32_t nStart = static_cast<int32_t>(nStart64);
    const int32_t nLength = m_nPageSize;
    const int32_t nEnd = nStart + nLength - 1;
    for (const SRange& r : m_ranges) {
        if (r.nStart == nStart && r.nLength == nLength) return TRUE;
        const int64_t nLast = static_cast<int64_t>(r.nStart) + r.nLength - 1;
        const bool bHoldsStart = r.nStart <= nStart && nStart <= nLast;
        const bool bHoldsEnd = r.nStart <= nEnd && nEnd <= nLast;
        const bool bInside = nStart <= r.nStart && nLast <= nEnd;
        if (bHoldsStart || bHoldsEnd || bInside) return FALSE;
    }
    if (!m_bLock) {
        if (!OpenLockFile(m_file)) return FALSE;
        m_bLock = true;
    }
    if (!m_bNoLock) {
        try {
            m_file.LockRange(static_cast<ULONGLONG>(nStart), static_cast<ULONGLONG>(nLength));
        } catch (CFileException* e) {
            e->Delete();
            if (m_ranges.empty()) CloseAndClear();
            return FALSE;
        }
    }
    m_ranges.push_back({nStart, nLength});
    return TRUE;
}

void CQvsScLock::ReleaseAll()
{
    if (!m_bLock) return;
    m_bLock = false;
    if (!m_bNoLock) {
        for (auto it = m_ranges.rbegin(); it != m_ranges.rend(); ++it) {
            try {
                m_file.UnlockRange(static_cast<ULONGLONG>(it->nStart), static_cast<ULONGLONG>(it->nLength));
            } catch (CFileException* e) {
                e->Delete();
                break;
            }
        }
    }
    CloseAndClear();
}

ULONGLONG CQvsScLock::HolderPosition(int nPage) const
{
    const int64_t n = (static_cast<int64_t>(nPage) + m_nPageCount) * m_nPageSize;
    return n < 0 ? ~0ULL : static_cast<ULONGLONG>(n);
}

BOOL CQvsScLock::WriteEntry(CFile& file, ULONGLONG nPosition, const char16_t* pszText, int* pnCause)
{
    char buffer[kHolderNameBytes + 1] = {};
    kw::Utf16ToCp932Field(pszText ? pszText : u"", buffer, sizeof buffer);
    try {
        if (nPosition > static_cast<ULONGLONG>(INT64_MAX))
            CFileException::ThrowErrno(CFileException::badSeek, -1, file.GetFilePath());
        file.Seek(static_cast<LONGLONG>(nPosition), CFile::begin);
        file.Write(buffer, sizeof buffer);
    } catch (CFileException* e) {
        if (pnCause) *pnCause = e->m_cause;
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CQvsScLock::ReadEntry(CFile& file, ULONGLONG nPosition, CString& strText, int* pnCause)
{
    char buffer[kHolderNameBytes + 1] = {};
    try {
        if (nPosition > static_cast<ULONGLONG>(INT64_MAX))
            CFileException::ThrowErrno(CFileException::badSeek, -1, file.GetFilePath());
        file.Seek(static_cast<LONGLONG>(nPosition), CFile::begin);
        file.Read(buffer, kHolderNameBytes);
    } catch (CFileException* e) {
        if (pnCause) *pnCause = e->m_cause;
        e->Delete();
        return FALSE;
    }
    strText = CString(kw::Cp932FieldToUtf16(buffer, sizeof buffer));
    return TRUE;
}

// Through the open file while held; otherwise the file is opened for the
// one record and closed again.
template <class FRecord>
void CQvsScLock::OnLockFile(FRecord&& fRecord)
{
    if (m_strPath.IsEmpty()) return;
    if (m_bLock) {
        fRecord(m_file);
        return;
    }
    if (!OpenLockFile(m_file)) return;
    fRecord(m_file);
    CloseAndClear();
}

void CQvsScLock::WriteHolder(int nPage, const char16_t* pszName)
{
    int nCause = 0;
    OnLockFile([&](CFile& file) { WriteEntry(file, HolderPosition(nPage), pszName, &nCause); });
}

void CQvsScLock::ReadHolder(int nPage, CString& strName)
{
    strName.Empty();
    int nCause = 0;
    OnLockFile([&](CFile& file) { ReadEntry(file, HolderPosition(nPage), strName, &nCause); });
}

BOOL CQvsScLock::CreateLockFile()
{
    if (m_strPath.IsEmpty()) return FALSE;
    const int64_t nBytes = 2 * static_cast<int64_t>(m_nPageCount) * m_nPageSize;
    if (nBytes < 0 || nBytes > UINT32_MAX) return FALSE;
    CFile file;
    if (!OpenLockFile(file)) return FALSE;
    try {
        const std::vector<char> zeros(static_cast<size_t>(nBytes), 0);
        file.Seek(0, CFile::begin);
        file.Write(zeros.data(), static_cast<UINT>(zeros.size()));
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        return FALSE;
    }
    if (!m_bLock) m_ranges.clear();   // a held table keeps listing what is locked
    return TRUE;
}
