#include "system/base/QvsFileLock.h"

#include <filesystem>
#include <system_error>

#include "platform/Clock.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "system/base/VyrTextNumber.h"

namespace {

constexpr DWORD kSchRetryWait = 500;
constexpr int kNamelessRounds = 8;

void RemoveQuietly(const CString& strPath)
{
    try {
        CFile::Remove(strPath);
    } catch (CFileException* e) {
        e->Delete();
    }
}

} // namespace

CQvsFileLock::CQvsFileLock() : m_bSchLock(0), m_bQvsLock(0) {}

CQvsFileLock::~CQvsFileLock()
{
    try {
        LockSchClose();
    } catch (CFileException* e) {
        e->Delete();
    } catch (...) {
    }
    try {
        LockQvsClose();
    } catch (...) {
    }
}

CString CQvsFileLock::MakeLockName(DWORD dwIP, DWORD dwPort)
{
    CString strName;
    strName.Format(u"%08X_%04d.LOC", dwIP, static_cast<int>(dwPort));
    return strName;
}

int CQvsFileLock::LockOpen(CFile& file, int& bLock, CString& strPath, const CString& strFolder, DWORD dwIP,
                           DWORD dwPort, int nAttempts)
{
    strPath = strFolder + MakeLockName(dwIP, dwPort);
    for (int i = 0; i < nAttempts; ++i) {
        if (i > 0) Sleep(kSchRetryWait);
        if (OpenNamed(file, strPath)) {
            bLock = 1;
            return 1;
        }
    }
    return 0;
}

int CQvsFileLock::OpenNamed(CFile& file, const CString& strPath, UINT nFlags, int* pCause)
{
    // A reader that found the file stale may delete its name between our
    // open and our lock; the lock is then on a file nobody can see, so the
    // path is opened again, which makes a new file under the name. Each
    // such loss needs another reader's whole delete, so a few rounds do.
    for (int nRound = 0; nRound < kNamelessRounds; ++nRound) {
        CFileException error;
        if (!file.Open(strPath, nFlags, &error)) {
            if (pCause) *pCause = error.m_cause;
            return 0;
        }
        if (file.IsNamedByPath()) return 1;
        file.Abort();
    }
    if (pCause) *pCause = CFileException::sharingViolation;   // others kept taking the name
    return 0;
}

int CQvsFileLock::LockSchOpen(CString strFolder, DWORD dwIP, DWORD dwPort)
{
    LockSchClose();
    return LockOpen(m_SchFile, m_bSchLock, m_strSchPath, strFolder, dwIP, dwPort, 4);
}

int CQvsFileLock::LockQvsOpen(CString strFolder, DWORD dwIP, DWORD dwPort)
{
    LockQvsClose();
    return LockOpen(m_QvsFile, m_bQvsLock, m_strQvsPath, strFolder, dwIP, dwPort, 1);
}

int CQvsFileLock::LockSchClose()
{
    if (m_bSchLock) {
        // Cleared first: a close that raises still leaves nothing held, and
        // the stored path lets the next release retry the deletion.
        m_bSchLock = 0;
        m_SchFile.Close();
    }
    if (!m_strSchPath.IsEmpty()) RemoveQuietly(m_strSchPath);
    return 1;
}

int CQvsFileLock::LockQvsClose()
{
    if (m_bQvsLock) {
        m_QvsFile.Abort();
        m_bQvsLock = 0;
    }
    if (!m_strQvsPath.IsEmpty()) RemoveQuietly(m_strQvsPath);
    return 1;
}

int CQvsFileLock::GetLockList(CString strFolder, CString strPattern, CStringArray& list, int nMode)
{
    CStringArray found;
    if (!QvsMakeFileList(strFolder, CString(), strPattern, found, 1)) return 0;
    for (const CString& strName : found) {
        if (nMode == 1) {
            // A test open succeeds only when nobody holds the file.
            CFile test;
            if (test.Open(strFolder + strName, CFile::modeRead | CFile::shareExclusive)) {
                test.Abort();
                continue;
            }
        }
        list.push_back(strName);
    }
    return list.empty() ? 0 : 1;
}

int CQvsFileLock::QvsMakeFileList(CString strRoot, CString strSubPath, CString strPattern, CStringArray& list,
                                  int nMode)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(kw::LocalPath(strRoot + strSubPath), ec);
    if (ec) return 0;
    int nFound = 0;
    for (const fs::directory_entry& e : it) {
        CString strName(e.path().filename().string());
        if (strName == u"." || strName == u".." || !kw::ShellNameMatches(strName.str(), strPattern.str())) continue;
        ++nFound;
        if (e.is_directory(ec)) {
            if (nMode % 10 != 1) list.push_back(strSubPath + strName);
            if (nMode >= 10) QvsMakeFileList(strRoot, strSubPath + strName + u"\\", strPattern, list, nMode);
        } else if (nMode % 10 != 0) {
            list.push_back(strSubPath + strName);
        }
    }
    return nFound ? 1 : 0;
}

int32_t CQvsFileLock::StrHexToLong(const char16_t* pszText, int nCount)
{
    uint32_t v = 0;
    bool bEnded = !pszText;
    for (int i = 0; i < nCount; ++i) {
        char16_t c = bEnded ? 0 : pszText[i];
        if (!c) bEnded = true;
        uint32_t d = 0;
        if (c >= u'0' && c <= u'9') d = c - u'0';
        else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
        v = (v << 4) + d;
    }
    return static_cast<int32_t>(v);
}

void CQvsFileLock::ReadLockName(const char16_t* pszName, DWORD& dwIP, int& nPort)
{
    dwIP = static_cast<DWORD>(StrHexToLong(pszName, 8));
    nPort = 0;
    if (!pszName) return;
    for (int i = 0; i < 9; ++i)
        if (!pszName[i]) return;
    nPort = VyrTextToInt(pszName + 9);
}

int CQvsFileLock::ChekPathLock(const CStringArray& list, DWORD& dwIP, int& nPort)
{
    for (const CString& strName : list) ReadLockName(strName, dwIP, nPort);
    return 1;
}

BOOL CQvsFileLock::DeleteStaleLockFile(const char16_t* pszPath)
{
    CFile file;
    if (!file.Open(pszPath, CFile::modeReadWrite | CFile::shareExclusive)) return FALSE;
    // The name goes while the lock is still ours: released first, an owner
    // could take the file in between and keep running on a file without a
    // name. A name that no longer leads to the file we hold is somebody
    // else's now and stays.
    BOOL bRemoved = FALSE;
    if (file.IsNamedByPath()) {
        std::error_code ec;
        bRemoved = std::filesystem::remove(file.GetLocalPath(), ec) ? TRUE : FALSE;
    }
    file.Abort();
    return bRemoved;
}
