#include "editor/scenestore/UVADBAccess.h"

#include <cstring>
#include <string>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "system/base/VyrLog.h"

namespace {

constexpr int kFieldEnds[CUVADBAccess::kFieldCount] = {512, 640, 680, 720, 735, 739, 749, 877, 941,
                                                       942, 945, 969, 993, 1007, 1012, 1022, 1024};

} // namespace

CUVADBAccess::CUVADBAccess()
{
    std::memcpy(m_nFieldEnd, kFieldEnds, sizeof m_nFieldEnd);
}

bool CUVADBAccess::AppendRecord(const char16_t* pszPath, const std::vector<CString>& fields)
{
    if (fields.size() < kFieldCount - 1 || !pszPath) return false;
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
