/*
 * Carries out file operations so that a CFileException ends as a result value. Opens go through
 * OpenWithRetries, reads, writes and seeks through Guarded; both clear the shared last error
 * first, and on a failure they set it and log a line through CVyrLog. The last error therefore
 * belongs to the latest operation of any thread, and a caller has to read it before starting
 * another. The Qvs functions at the end keep no state: they convert between area characters, area
 * numbers and positions in a list.
 */
#include "system/base/VyrFiles.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrLog.h"

// Three retries 200 ms apart make up to four attempts, so a file that stays locked holds the
// caller for about 600 ms before the open fails.
DWORD CVyrFiles::m_RetryCount = 3;
DWORD CVyrFiles::m_RetryWait = 200;
DWORD CVyrFiles::m_logLevel = 2;
DWORD CVyrFiles::m_ReadFlag = 0x20;
DWORD CVyrFiles::m_WriteFlag = 0x1012;
DWORD CVyrFiles::m_ReadFlagText = 0x401;
DWORD CVyrFiles::m_WriteFlagText = 0x10802;
bool CVyrFiles::m_enableErrMsg = true;
std::atomic<int> CVyrFiles::m_LastException{0};
// Constructed ahead of objects with default priority, so a static constructor elsewhere can
// already open files and have its error recorded.
CString CVyrFiles::m_LastExceptionMessage __attribute__((init_priority(1000)));
std::mutex CVyrFiles::m_cs;

namespace {

constexpr UINT kMaxErrorText = 512;

void Log(int nLevel, const CString& strMessage)
{
    // Type 0 is printed as INTERNAL; the last argument asks for a flush with each line. CVyrLog
    // writes its file through CFile directly, so its own file errors do not come back here.
    CVyrLog::AddGlobalLog(nLevel, 0, u"CVyrFiles", strMessage, 1);
}

// Runs one file operation; a CFileException becomes the last error, an
// error line "<what>=<cause>:<text>" and the result 0. The texts of the
// trace and error lines are made only when a line is written: a file is
// read line by line, and most lines log nothing.
template <typename TWhat, typename TOperation>
bool Guarded(TWhat what, TOperation operation)
{
    // Cleared before the operation, so that after a success the last error reads 0 and not an
    // older failure.
    CVyrFiles::ResetLastException();
    try {
        operation();
        return true;
    } catch (CFileException* e) {
        // The error and its text are taken while the exception object still exists; Delete below
        // ends its life.
        CVyrFiles::SetLastException(e);
        if (CVyrFiles::m_logLevel >= 1) {
            CString strMsg;
            strMsg.Format(u"%s=%d:%s", CString(what()).GetString(), e->m_cause, CVyrFiles::GetExceptionMessage(e).GetString());
            Log(2, strMsg);
        }
        e->Delete();
        return false;
    }
}

template <typename TWhat>
void Trace(TWhat what)
{
    if (CVyrFiles::m_logLevel >= 3) Log(0, CString(what()));
}

template <typename TFile>
int OpenWithRetries(TFile* pFile, const char16_t* pszPath, UINT nFlags)
{
    if (pFile == nullptr || pszPath == nullptr) return 0;
    Trace([&] {
        CString strLine;
        strLine.Format(u"FileOpen( %s, 0x%08X )", pszPath, nFlags);
        return strLine;
    });
    // With a count of 3, i runs from 0 to 3 and the waits follow attempts 0, 1 and 2; the last
    // failure is logged as an error without another wait.
    for (DWORD i = 0; i < CVyrFiles::m_RetryCount + 1; ++i) {
        CVyrFiles::ResetLastException();
        // Open fills this local record instead of throwing, so there is nothing to catch or Delete
        // here.
        CFileException record(CFileException::none, -1, nullptr);
        if (pFile->Open(pszPath, nFlags, &record)) return 1;
        CVyrFiles::SetLastException(&record);
        CString strError;
        strError.Format(u"FileOpen( %s, 0x%08X )=%d:%s", pszPath, nFlags, record.m_cause,
                        CVyrFiles::GetExceptionMessage(&record).GetString());
        // A cause that waiting does not cure, such as a missing file, ends the call at the first
        // attempt.
        if (!CVyrFiles::FileRetryCheck(record.m_cause)) {
            if (CVyrFiles::m_logLevel >= 1) Log(2, strError);
            return 0;
        }
        if (i < CVyrFiles::m_RetryCount) {
            if (CVyrFiles::m_logLevel >= 1) Log(1, strError);
            Sleep(CVyrFiles::m_RetryWait);
        } else if (CVyrFiles::m_logLevel >= 1) {
            Log(2, strError);
        }
    }
    return 0;
}

template <typename TFile>
void AbortFile(TFile* pFile)
{
    if (pFile == nullptr) return;
    Trace([&] {
        CString strLine;
        strLine.Format(u"FileClose( %s )", pFile->GetFilePath().GetString());
        return strLine;
    });
    pFile->Abort();
}

CString AnsiPath(const char* pszPathAnsi)
{
    return CString(kw::Cp932ToUtf16(pszPathAnsi ? pszPathAnsi : ""));
}

CString Formatted(const char16_t* pszFormat, int nValue)
{
    CString str;
    str.Format(pszFormat, nValue);
    return str;
}

} // namespace

int CVyrFiles::FileOpen(CFile* pFile, const char16_t* pszPath, UINT nFlags)
{
    return OpenWithRetries(pFile, pszPath, nFlags);
}

int CVyrFiles::FileOpen(CFile* pFile, const char* pszPathAnsi, UINT nFlags)
{
    if (pszPathAnsi == nullptr) return 0;
    // The converted path is a temporary that lives until the call returns, which covers every
    // retry.
    return OpenWithRetries(pFile, AnsiPath(pszPathAnsi).GetString(), nFlags);
}

int CVyrFiles::FileOpen(CKwTextFile* pFile, const char16_t* pszPath, UINT nFlags)
{
    return OpenWithRetries(pFile, pszPath, nFlags);
}

int CVyrFiles::FileOpen(CKwTextFile* pFile, const char* pszPathAnsi, UINT nFlags)
{
    if (pszPathAnsi == nullptr) return 0;
    return OpenWithRetries(pFile, AnsiPath(pszPathAnsi).GetString(), nFlags);
}

void CVyrFiles::FileClose(CFile* pFile) { AbortFile(pFile); }

void CVyrFiles::FileClose(CKwTextFile* pFile) { AbortFile(pFile); }

// A 0 may mean an error or simply no bytes left; with error messages enabled, GetLastException
// tells them apart, as a read without an exception leaves it 0.
UINT CVyrFiles::FileRead(CFile* pFile, void* pBuffer, UINT nLength)
{
    if (pFile == nullptr) return 0;
    const auto what = [&] { return Formatted(u"FileRead( %d )", static_cast<int>(nLength)); };
    Trace(what);
    UINT nRead = 0;
    if (!Guarded(what,
                 [&] { nRead = pFile->Read(pBuffer, nLength); }))
        return 0;
    return nRead;
}

UINT CVyrFiles::FileRead(CFile* pFile, void* pBuffer, ULONGLONG nPosition, UINT nLength)
{
    // A failed seek returns before FileRead could clear its error. Seek and read are two steps on
    // one file position, so threads that share pFile need a lock of their own.
    if (!FileSeek(pFile, nPosition)) return 0;
    return FileRead(pFile, pBuffer, nLength);
}

int CVyrFiles::FileWrite(CFile* pFile, const void* pData, UINT nLength)
{
    if (pFile == nullptr) return 0;
    const auto what = [&] { return Formatted(u"FileWrite(%d)", static_cast<int>(nLength)); };
    Trace(what);
    return Guarded(what,
                   [&] { pFile->Write(pData, nLength); }) ? 1 : 0;
}

int CVyrFiles::FileWrite(CFile* pFile, const void* pData, ULONGLONG nPosition, UINT nLength)
{
    if (!FileSeek(pFile, nPosition)) return 0;
    return FileWrite(pFile, pData, nLength);
}

int CVyrFiles::FileSeek(CFile* pFile, ULONGLONG nPosition)
{
    if (pFile == nullptr) return 0;
    const auto what = [&] { return Formatted(u"FileSeek( %d )", static_cast<int>(nPosition)); };
    Trace(what);
    return Guarded(what,
                   [&] { pFile->Seek(static_cast<LONGLONG>(nPosition), CFile::begin); }) ? 1 : 0;
}

int CVyrFiles::FileReadString(CKwTextFile* pFile, CString& strLine)
{
    if (pFile == nullptr) return 0;
    const auto what = [] { return u"FileReadString()"; };
    Trace(what);
    int nResult = 0;
    if (!Guarded(what, [&] { nResult = pFile->ReadString(strLine); })) return 0;
    // This is ReadString's own answer; a 0 from it leaves the last error clear, unlike the 0 of a
    // caught exception.
    return nResult;
}

int CVyrFiles::FileWriteString(CKwTextFile* pFile, const char16_t* pszText)
{
    if (pFile == nullptr) return 0;
    int nLength = pszText ? CString(pszText).GetLength() : 0;
    Trace([&] { return Formatted(u"FileWriteString( %d )", nLength); });
    return Guarded([] { return u"FileWriteString()"; }, [&] { pFile->WriteString(pszText); }) ? 1 : 0;
}

// Neither retries nor logs, and leaves the last file error as it was.
BOOL CVyrFiles::FileStat(const char16_t* pszPath)
{
    if (pszPath == nullptr) return FALSE;
    CFileStatus status;
    return CFile::GetStatus(pszPath, status) ? TRUE : FALSE;
}

// Lists the causes that can pass by themselves once another holder lets go of the file; adding one
// here makes OpenWithRetries wait for it.
BOOL CVyrFiles::FileRetryCheck(int nCause)
{
    switch (nCause) {
    case CFileException::accessDenied:
    case CFileException::removeCurrentDir:
    case CFileException::sharingViolation:
    case CFileException::lockViolation:
        return TRUE;
    default:
        return FALSE;
    }
}

CString CVyrFiles::GetLastExceptionMessage()
{
    if (!m_enableErrMsg) return CString();
    std::lock_guard lock(m_cs);
    return m_LastExceptionMessage;
}

void CVyrFiles::SetLastException(CFileException* pException)
{
    if (!m_enableErrMsg || pException == nullptr) return;
    // The text is made before the lock is taken, which keeps the lock down to the two assignments
    // that must go together.
    CString strMessage = GetExceptionMessage(pException);
    std::lock_guard lock(m_cs);
    m_LastException = pException->m_cause;
    m_LastExceptionMessage = strMessage;
}

void CVyrFiles::ResetLastException()
{
    if (!m_enableErrMsg) return;
    std::lock_guard lock(m_cs);
    m_LastException = 0;
    m_LastExceptionMessage.Empty();
}

CString CVyrFiles::GetExceptionMessage(CFileException* pException)
{
    if (pException == nullptr) return CString();
    char16_t szText[kMaxErrorText] = {};
    pException->GetErrorMessage(szText, kMaxErrorText);
    return CString(szText);
}

int CVyrFiles::QvsAddrStrToInt(const char16_t* pszText)
{
    // _wtoi: white space, a sign, then the leading digits.
    if (pszText == nullptr) return 0;
    const char16_t* p = pszText;
    while (*p == u' ' || (*p >= u'\t' && *p <= u'\r')) ++p;
    bool bNegative = false;
    if (*p == u'+' || *p == u'-') bNegative = *p++ == u'-';
    int64_t nValue = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        nValue = nValue * 10 + (*p - u'0');
        // Holds an overlong number at 2147483648, so further digits cannot overflow 64 bits.
        // "99999999999" ends as 2147483647, and with a "-" as -2147483648.
        if (nValue > INT32_MAX) nValue = INT32_MAX + int64_t{1};
    }
    if (bNegative) nValue = -nValue;
    return static_cast<int>(std::clamp<int64_t>(nValue, INT32_MIN, INT32_MAX));
}

// 7 gives "007"; a number that does not fit three digits gives an empty string.
CString CVyrFiles::QvsAddrIntToStr(int nNumber)
{
    if (nNumber < 0 || nNumber > 999) return CString();
    return Formatted(u"%03d", nNumber);
}

// Exactly three ASCII digits pass, so "007" is accepted and "7" is not, and QvsAddrStrToInt then
// yields 0 to 999.
BOOL CVyrFiles::CheckQvsAddrStr(const char16_t* pszText)
{
    if (pszText == nullptr) return FALSE;
    CString str(pszText);
    if (str.GetLength() != 3) return FALSE;
    for (int i = 0; i < 3; ++i)
        if (str[i] < u'0' || str[i] > u'9') return FALSE;
    return TRUE;
}

// Kind 0 takes every area, 1 the capitals, 2 all from "a" up to area 101, 3 the same but ending at
// area 91 (U+FF92), and 4 just the small letters.
BOOL CVyrFiles::CheckQvsAreaChar(char16_t ch, int nKind)
{
    if (ch >= u'A' && ch <= u'Z') return nKind == 0 || nKind == 1;
    if (ch >= u'a' && ch <= u'z') return nKind == 0 || nKind == 2 || nKind == 3 || nKind == 4;
    // Areas end at 101 (U+FF9C); the next character has no area number.
    if (ch >= u'\xFF71' && ch <= u'\xFF92') return nKind == 0 || nKind == 2 || nKind == 3;
    if (ch >= u'\xFF93' && ch <= u'\xFF9C') return nKind == 0 || nKind == 2;
    return FALSE;
}

// "B" gives 1, "b" 33 and U+FF71 58. Numbers 26 to 31 belong to no character.
int CVyrFiles::QvsAreaCharToNo(char16_t ch)
{
    if (ch >= u'A' && ch <= u'Z') return ch - u'A';
    if (ch >= u'a' && ch <= u'z') return ch - u'a' + 32;
    if (ch >= u'\xFF71' && ch <= u'\xFF9C') return ch - 0xFF37;
    return -1;
}

char16_t CVyrFiles::QvsAreaNoToChar(int nNumber)
{
    // One offset serves both letter ranges, because small letters lie 32 above the capitals in the
    // character set as in the area numbers: 1 + 65 is "B", 33 + 65 is "b".
    if ((nNumber >= 0 && nNumber <= 25) || (nNumber >= 32 && nNumber <= 57)) return static_cast<char16_t>(nNumber + 65);
    if (nNumber >= 58 && nNumber <= 101) return static_cast<char16_t>(nNumber + 0xFF37);
    return 0;
}

// Areas 0 and 32 both give index 0, so the caller must remember which list the index belongs to
// and pass it back as bLower.
int CVyrFiles::QvsAreaNoToIndex(int nNumber)
{
    if (nNumber >= 0 && nNumber <= 25) return nNumber;
    if (nNumber >= 32 && nNumber <= 101) return nNumber - 32;
    return -1;
}

int CVyrFiles::QvsAreaIndexToNo(int nIndex, BOOL bLower)
{
    if (!bLower) return (nIndex >= 0 && nIndex <= 25) ? nIndex : -1;
    // The second list has 70 entries, the small letters and then the katakana: index 69 is area
    // 101.
    return (nIndex >= 0 && nIndex <= 69) ? nIndex + 32 : -1;
}

char16_t CVyrFiles::QvsAreaIndexToChar(int nIndex, BOOL bLower)
{
    if (!bLower) return (nIndex >= 0 && nIndex <= 25) ? static_cast<char16_t>(u'A' + nIndex) : 0;
    if (nIndex >= 0 && nIndex <= 25) return static_cast<char16_t>(u'a' + nIndex);
    // Index 26 gives U+FF71 and 69 gives U+FF9C, the same characters as going through the area
    // number.
    if (nIndex >= 26 && nIndex <= 69) return static_cast<char16_t>(0xFF57 + nIndex);
    return 0;
}
