#pragma once
// Lock files "%08X_%04d.LOC" in a shared folder: the name carries the
// owner's IPv4 number (first octet in the most significant byte) and port,
// and the owner holds the file open without sharing for as long as it works
// there. Readers learn which machines are at work in a folder by listing
// these files; a file whose owner has gone can be opened by anybody and is
// stale.
//
// Linux lets any process delete an open file, so an owner is proved alive
// by the lock it holds (a test open that is refused), never by a failed
// delete.

#include <cstdint>

#include "platform/CString.h"
#include "platform/File.h"
#include "platform/WinTypes.h"

class CQvsFileLock : public CFile {
public:
    CQvsFileLock();
    // Releases both locks; never throws.
    ~CQvsFileLock() override;

    // 1 when the lock is held. The schedule lock is tried four times,
    // 500 ms apart; the scene-store lock once.
    int LockSchOpen(CString strFolder, DWORD dwIP, DWORD dwPort);
    // Always 1; a failed close raises CFileException*.
    int LockSchClose();
    int LockQvsOpen(CString strFolder, DWORD dwIP, DWORD dwPort);
    // Always 1; never raises.
    int LockQvsClose();

    // Appends the names of the folder's lock files to the list; mode 1
    // keeps only those whose owner holds them. 1 when the list then holds
    // entries.
    static int GetLockList(CString strFolder, CString strPattern, CStringArray& list, int nMode);
    // Mode: last digit 0 directories, 1 files, 2 both; 10 or more recurses.
    // 0 when the first search finds nothing.
    static int QvsMakeFileList(CString strRoot, CString strSubPath, CString strPattern, CStringArray& list,
                               int nMode);
    // Reads address and port of every name; they hold the last one's.
    static int ChekPathLock(const CStringArray& list, DWORD& dwIP, int& nPort);
    static int32_t StrHexToLong(const char16_t* pszText, int nCount);

    // The name of a lock of this address and port.
    static CString MakeLockName(DWORD dwIP, DWORD dwPort);
    // The address from the first 8 characters, the port from the digits
    // after the "_"; a name of another form gives what its characters give.
    static void ReadLockName(const char16_t* pszName, DWORD& dwIP, int& nPort);
    // Deletes the lock file when its owner's lock can be taken (the owner
    // has gone); TRUE when it was deleted. A held file stays.
    static BOOL DeleteStaleLockFile(const char16_t* pszPath);

    CFile m_SchFile;
    CFile m_QvsFile;
    int m_bSchLock;
    int m_bQvsLock;
    CString m_strSchPath;
    CString m_strQvsPath;

    // Opens and locks the path (with the lock files' flags unless others
    // are given), and makes sure the name still leads to the file locked;
    // 1 when it does. A failed open leaves its cause (CFileException's) in
    // *pCause when given.
    static int OpenNamed(CFile& file, const CString& strPath, UINT nFlags = kLockOpenFlags, int* pCause = nullptr);
    static constexpr UINT kLockOpenFlags = CFile::modeCreate | CFile::shareExclusive | CFile::modeReadWrite;

private:
    int LockOpen(CFile& file, int& bLock, CString& strPath, const CString& strFolder, DWORD dwIP, DWORD dwPort,
                 int nAttempts);
};
