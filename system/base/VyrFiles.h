#pragma once
// File access of every program of the system: opens are retried while
// another workstation or process holds the file, no CFileException leaves
// these calls, and every failure is kept as the process's last file error
// and written to the global log. Also the scene-store address helpers
// (area number x 1000 + number 0 to 999; areas 0-25 "A"-"Z", 32-57 "a"-"z",
// 58-101 the half-width katakana U+FF71-U+FF9C).

#include <atomic>
#include <mutex>

#include "platform/CString.h"
#include "platform/File.h"
#include "platform/WinTypes.h"
#include "system/base/VyrRecordFiles.h"

class CKwTextFile;

// The record-file operations come from CVyrRecordFiles, so callers name
// them CVyrFiles::SaveEventInfo and so on.
class CVyrFiles : public CVyrRecordFiles {
public:
    static void SetRetry(DWORD dwCount, DWORD dwWait) { m_RetryCount = dwCount; m_RetryWait = dwWait; }
    static void SetRetryCount(DWORD dwCount) { m_RetryCount = dwCount; }
    static void SetRetryWait(DWORD dwWait) { m_RetryWait = dwWait; }
    static DWORD GetRetryCount() { return m_RetryCount; }
    static DWORD GetRetryWait() { return m_RetryWait; }
    // Levels 4 and above are ignored.
    static void SetLogLevel(DWORD dwLevel) { if (dwLevel < 4) m_logLevel = dwLevel; }
    static DWORD GetLogLevel() { return m_logLevel; }
    static void SetReadFlag(DWORD dw) { m_ReadFlag = dw; }
    static void SetReadFlagText(DWORD dw) { m_ReadFlagText = dw; }
    static void SetWriteFlag(DWORD dw) { m_WriteFlag = dw; }
    static void SetWriteFlagText(DWORD dw) { m_WriteFlagText = dw; }
    static DWORD GetReadFlag() { return m_ReadFlag; }
    static DWORD GetReadFlagText() { return m_ReadFlagText; }
    static DWORD GetWriteFlag() { return m_WriteFlag; }
    static DWORD GetWriteFlagText() { return m_WriteFlagText; }
    static void SetEnableErrMsg(bool bEnable) { m_enableErrMsg = bEnable; }
    static bool GetEnableErrMsg() { return m_enableErrMsg; }

    // 1 success, 0 failure. ANSI paths are code page 932.
    static int FileOpen(CFile* pFile, const char16_t* pszPath, UINT nFlags);
    static int FileOpen(CFile* pFile, const char* pszPathAnsi, UINT nFlags);
    static int FileOpen(CKwTextFile* pFile, const char16_t* pszPath, UINT nFlags);
    static int FileOpen(CKwTextFile* pFile, const char* pszPathAnsi, UINT nFlags);
    static int FileOpenR(CFile* pFile, const char16_t* pszPath) { return FileOpen(pFile, pszPath, m_ReadFlag); }
    static int FileOpenR(CFile* pFile, const char* pszPathAnsi) { return FileOpen(pFile, pszPathAnsi, m_ReadFlag); }
    static int FileOpenW(CFile* pFile, const char16_t* pszPath) { return FileOpen(pFile, pszPath, m_WriteFlag); }
    static int FileOpenW(CFile* pFile, const char* pszPathAnsi) { return FileOpen(pFile, pszPathAnsi, m_WriteFlag); }
    static int FileOpenR(CKwTextFile* pFile, const char16_t* pszPath) { return FileOpen(pFile, pszPath, m_ReadFlagText); }
    static int FileOpenR(CKwTextFile* pFile, const char* pszPathAnsi) { return FileOpen(pFile, pszPathAnsi, m_ReadFlagText); }
    static int FileOpenW(CKwTextFile* pFile, const char16_t* pszPath) { return FileOpen(pFile, pszPath, m_WriteFlagText); }
    static int FileOpenW(CKwTextFile* pFile, const char* pszPathAnsi) { return FileOpen(pFile, pszPathAnsi, m_WriteFlagText); }
    // Aborts: close errors are never reported.
    static void FileClose(CFile* pFile);
    static void FileClose(CKwTextFile* pFile);
    // Bytes read; 0 on an error.
    static UINT FileRead(CFile* pFile, void* pBuffer, UINT nLength);
    static UINT FileRead(CFile* pFile, void* pBuffer, ULONGLONG nPosition, UINT nLength);
    static int FileWrite(CFile* pFile, const void* pData, UINT nLength);
    static int FileWrite(CFile* pFile, const void* pData, ULONGLONG nPosition, UINT nLength);
    static int FileSeek(CFile* pFile, ULONGLONG nPosition);
    static int FileReadString(CKwTextFile* pFile, CString& strLine);
    static int FileWriteString(CKwTextFile* pFile, const char16_t* pszText);
    static BOOL FileStat(const char16_t* pszPath);
    static BOOL FileRetryCheck(int nCause);

    static int GetLastException() { return m_LastException; }
    static CString GetLastExceptionMessage();
    static void SetLastException(CFileException* pException);
    static void ResetLastException();
    static CString GetExceptionMessage(CFileException* pException);

    static int QvsAddrStrToInt(const char16_t* pszText);
    static CString QvsAddrIntToStr(int nNumber);
    static BOOL CheckQvsAddrStr(const char16_t* pszText);
    static BOOL CheckQvsAreaChar(char16_t ch, int nKind);
    static int QvsAreaCharToNo(char16_t ch);
    static char16_t QvsAreaNoToChar(int nNumber);
    static int QvsAreaNoToIndex(int nNumber);
    static int QvsAreaIndexToNo(int nIndex, BOOL bLower);
    static char16_t QvsAreaIndexToChar(int nIndex, BOOL bLower);

    // Process-wide settings, set once at start-up and read without a lock.
    static DWORD m_RetryCount;      // retries after the first attempt
    static DWORD m_RetryWait;       // milliseconds before each retry
    static DWORD m_logLevel;        // 0 nothing ... 3 trace every call
    static DWORD m_ReadFlag;
    static DWORD m_WriteFlag;
    static DWORD m_ReadFlagText;
    static DWORD m_WriteFlagText;
    static bool m_enableErrMsg;
    // The last file error of any thread; m_cs guards the pair.
    static std::atomic<int> m_LastException; // also read without the lock
    static CString m_LastExceptionMessage;
    static std::mutex m_cs;
};
