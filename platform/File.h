#pragma once
// MFC's CFile over POSIX. Callers pass the MFC open flags as numbers and
// paths in their stored Windows form; the path map turns them into local
// paths. Share modes hold between every opener of the system, also in other
// processes and on other machines of a shared folder (see File.cpp).
//
// Open reports failure by its result and the exception record it is given;
// the throwing constructor, Read, Write, Seek, SetLength, Flush and Close
// raise a CFileException* (delete it after catching), as MFC does.

#include <cstdint>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CFileException {
public:
    enum {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    CFileException(int cause = none, int32_t lOsError = -1, const char16_t* pszFileName = nullptr)
        : m_cause(cause), m_lOsError(lOsError), m_strFileName(pszFileName) {}
    virtual ~CFileException() = default;

    // Cause for an errno value of a failed file call.
    static int OsErrorToException(int32_t lOsError);
    [[noreturn]] static void ThrowOsError(int32_t lOsError, const char16_t* pszFileName = nullptr);
    [[noreturn]] static void ThrowErrno(int cause, int32_t lOsError = -1, const char16_t* pszFileName = nullptr);

    // Copies the error text, cut to nMaxError - 1 characters; FALSE when
    // the buffer is null or empty.
    BOOL GetErrorMessage(char16_t* pszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
    void Delete() { delete this; }

    int m_cause;
    int32_t m_lOsError;     // errno of the failed call; -1 when none
    CString m_strFileName;
};

// Times are seconds since 1970 (UTC); 0 when unknown.
struct CFileStatus {
    int64_t m_ctime = 0;
    int64_t m_mtime = 0;
    int64_t m_atime = 0;
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;
    char16_t m_szFullName[260] = {};
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };
    enum Attribute : BYTE { normal = 0x00, readOnly = 0x01, hidden = 0x02, system = 0x04, volume = 0x08, directory = 0x10, archive = 0x20 };
    enum SeekPosition { begin = 0, current = 1, end = 2 };
    static constexpr int hFileNull = -1;

    CFile() = default;
    // Opens or throws CFileException*.
    CFile(const char16_t* pszFileName, UINT nOpenFlags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(const char16_t* pszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    virtual UINT Read(void* pBuf, UINT nCount);
    virtual void Write(const void* pBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual void Flush();
    virtual void Close();
    // Closes without raising; safe on a closed file.
    virtual void Abort();
    BOOL GetStatus(CFileStatus& rStatus) const;
    // Byte-range locks as LockFile takes them: exclusive against every
    // other open of the file, in this process or another, never waiting; a
    // range held elsewhere throws lockViolation. A range past the end of
    // the file can be locked. Closing the file releases its ranges. The
    // file must be open for writing.
    virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);

    // The path as given to Open, its last component and that without the
    // extension.
    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;
    CString GetFileTitle() const;
    // The local path the stored path mapped to (UTF-8).
    const std::string& GetLocalPath() const { return m_strLocalPath; }
    // TRUE while the path the file was opened with still names this open
    // file (same device and inode). Linux lets another process delete or
    // replace the name of an open file, which Windows would refuse.
    BOOL IsNamedByPath() const;

    static BOOL GetStatus(const char16_t* pszFileName, CFileStatus& rStatus);
    // Refused with sharingViolation while any opener holds the file, as
    // Windows refuses to delete or rename an open file. Throw on failure.
    static void Remove(const char16_t* pszFileName);
    static void Rename(const char16_t* pszOldName, const char16_t* pszNewName);

    // The descriptor. A duplicate keeps the share lock of this open alive
    // after Close, because the lock belongs to the open file description.
    int m_hFile = hFileNull;

protected:
    [[noreturn]] void ThrowErrno(int nErrno) const;
    CString m_strFileName;
    std::string m_strLocalPath;
    UINT m_nOpenFlags = 0;
};

namespace kw {

// Share-mode lock on an open descriptor: takes the locks of the access
// (bRead, bWrite) and the share part of MFC open flags (shareExclusive,
// shareDenyWrite, shareDenyRead, shareDenyNone/shareCompat). Returns
// CFileException::none, or sharingViolation when an opener elsewhere
// conflicts, or another cause when the locks cannot be taken. For other
// file classes of the platform that open files themselves.
int AcquireShareLock(int fd, bool bRead, bool bWrite, UINT nShareFlags);

// True while some opener other than the caller holds a share lock on the
// file open as fd (the caller's own open description does not count).
bool IsShareLockedByOther(int fd);

} // namespace kw
