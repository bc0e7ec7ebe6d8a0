#pragma once
// The system's text file: lines of UTF-16 in memory, UTF-16LE or UTF-8 on
// disk with the byte-order-mark rules of the Windows C run-time's "ccs="
// streams, CR LF line ends, and the share modes of every other opener of
// the system. Also the system's CSV field functions.
//
// Open flags, as numbers: the low byte is the mode (1 "r", 2 "w", 4 "a",
// 8 "r+", 16 "w+", 32 "a+"), the second byte the sharing (0x100 deny none,
// 0x200 deny read, 0x400 deny write, 0x800 deny both), the third byte the
// encoding (0x10000 UNICODE, 0x20000 UTF-8, 0x40000 UTF-16LE, anything
// else the default: UTF-16LE for "w", UNICODE for the other modes).
// Read as UNICODE, a file without a byte-order mark is UTF-8, or code page
// 932 when its bytes are not valid UTF-8; writing to it keeps that
// encoding.

#include <atomic>

#include "platform/CString.h"
#include "platform/File.h"
#include "platform/WinTypes.h"

class CKwTextFile {
public:
    CKwTextFile();
    ~CKwTextFile();
    CKwTextFile(const CKwTextFile&) = delete;
    CKwTextFile& operator=(const CKwTextFile&) = delete;

    // 1 on success. Flag values outside the tables give 0 and leave pError
    // untouched; a failed open fills pError (cause and errno).
    int Open(const char16_t* pszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // Raises CFileException* (cause diskFull) when the last writes fail;
    // the file is closed in any case.
    void Close();
    // Closes without raising; safe when closed.
    void Abort();

    // One line without its line feed; 1 while a line was read, 0 at the
    // end. Raises CFileException* (cause genericException) on a read error.
    int ReadString(CString& rString) { return ReadStringW(rString); }
    int ReadStringW(CString& rString);
    // Writes the text as it is (a "\n" becomes CR LF). Null raises
    // std::invalid_argument; a failed write raises CFileException*
    // (cause diskFull).
    void WriteString(const char16_t* pszText);
    // ANSI (code page 932) text.
    void WriteString(const char* pszAnsiText);

    CString GetFilePath() const { return m_strFileName; }
    int GetStatus(CFileStatus& rStatus) const;

    static void SetInitializedLocale(int nValue) { m_InitializedLocale = nValue; }

    // Field n (from 0) of a CSV line; 1 when it exists.
    static int GetCsvData(const char16_t* pszLine, int n, CString& strField);
    static CString GetCsvData(const char16_t* pszLine, int n);
    // The text as one quoted CSV field.
    static CString DecString(const char16_t* pszText);
    static DWORD HexStringToNum(const char16_t* pszText);
    static CString NumToHexString(DWORD dwValue);

    // Every opener of any thread sets it, so it is atomic.
    static std::atomic<int> m_InitializedLocale;

private:
    struct CStream;
    UINT m_nOpenFlags = 0;
    CString m_strFileName;
    CStream* m_pStream = nullptr;
};
