#include "editor/app/CptDrawApp.h"

#include "editor/app/DeleteFileRetry.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "engine/scenestore/Csv.h"
#include "platform/ComputerName.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"

#include <vector>

// A lock file lists, one line each, the machines that have a caption open.
// Only this computer's lines are removed; every other line is written back
// as it was read.

namespace {

// Open flags of the system's text file: mode, sharing, encoding.
constexpr UINT TEXT_READ_EXCLUSIVE = 0x0001 | 0x0800 | 0x10000;
constexpr UINT TEXT_WRITE_EXCLUSIVE = 0x0002 | 0x0800 | 0x10000;
constexpr UINT TEXT_WRITE_UTF16LE = 0x0002 | 0x0800 | 0x40000;

// The computer name as the lock files hold it, at most 15 characters.
CString LockMachineName() { return KwGetComputerName().Left(15); }

// "LockList.dat" is only ever written by this program, but a line that is
// not an absolute stored path (drive, UNC or "/") could make the clean-up
// touch a file relative to wherever the program runs, so such lines are
// skipped.
bool IsAbsoluteStoredPath(const CString& s)
{
    const bool bDrive = s.GetLength() >= 3 && ((s[0] >= u'A' && s[0] <= u'Z') || (s[0] >= u'a' && s[0] <= u'z')) &&
                        s[1] == u':' && (s[2] == u'\\' || s[2] == u'/');
    const bool bUnc = s.GetLength() >= 3 && s[0] == u'\\' && s[1] == u'\\';
    return bDrive || bUnc || (s.GetLength() >= 2 && s[0] == u'/');
}

void LogUnlock(int nLevel, const char16_t* pszPath, const char16_t* pszResult)
{
    CString strMsg;
    strMsg.Format(u"UnLockEdit( %s ) = %s", pszPath, pszResult);
    CVyrLog::AddGlobalLog(nLevel, 0, u"", strMsg, 1);
}

} // namespace

BOOL CCptDrawApp::UnLockEdit(const char16_t* pszPath, BOOL bRemove)
{
    if (!pszPath || !*pszPath) return FALSE;
    if (bRemove) {
        char16_t szCanonical[MAX_PATH];
        PathCanonicalizeW(szCanonical, pszPath);
        for (auto it = m_arrLock.begin(); it != m_arrLock.end(); ++it) {
            if (CString(it->szPath).CompareNoCase(szCanonical) == 0) {
                m_arrLock.erase(it);
                break;
            }
        }
        SaveLockList();
    }

    const CString strLock = ReplacePathExtension(CString(pszPath), CString(u".LCK"));
    const CString strOwn = LockMachineName();
    std::vector<CString> arrKeep;
    {
        CKwTextFile file;
        if (!CVyrFiles::FileOpen(&file, strLock.GetString(), TEXT_READ_EXCLUSIVE)) {
            LogUnlock(2, pszPath, u"OpenError");
            return FALSE;
        }
        try {
            CString strLine;
            while (file.ReadString(strLine)) {
                // A blank line names no holder and would keep the file alive.
                if (strLine.IsEmpty()) continue;
                CCsv csv(strLine);
                if (csv.GetWord().CompareNoCase(strOwn) != 0) arrKeep.push_back(strLine);
            }
        } catch (CFileException* e) {
            e->Delete();
            CVyrFiles::FileClose(&file);
            LogUnlock(2, pszPath, u"OpenError");
            return FALSE;
        }
        CVyrFiles::FileClose(&file);
    }

    if (arrKeep.empty()) {
        DeleteFileRetry(strLock);
        LogUnlock(0, pszPath, u"Success");
        return TRUE;
    }
    CKwTextFile file;
    if (!CVyrFiles::FileOpen(&file, strLock.GetString(), TEXT_WRITE_EXCLUSIVE)) {
        LogUnlock(2, pszPath, u"OpenError");
        return FALSE;
    }
    try {
        for (const CString& strLine : arrKeep) file.WriteString(strLine + u"\n");
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        file.Abort();
    }
    LogUnlock(0, pszPath, u"OtherUse");
    return FALSE;
}

CString CCptDrawApp::GetLockListPath() const
{
    CString strPath;
    strPath.Format(u"%s\\LockList.dat", m_CptDrawIni.GetTemporaryFolder());
    return strPath;
}

void CCptDrawApp::SaveLockList()
{
    const CString strPath = GetLockListPath();
    if (m_arrLock.empty()) {
        DeleteFileRetry(strPath);
        return;
    }
    kw::ShellCreateFolder(CString(m_CptDrawIni.GetTemporaryFolder()));
    CKwTextFile file;
    if (!CVyrFiles::FileOpen(&file, strPath.GetString(), TEXT_WRITE_UTF16LE)) return;
    try {
        for (const CAPTO_LOCK& lock : m_arrLock) file.WriteString(CString(lock.szPath) + u"\n");
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        file.Abort();
    }
}

void CCptDrawApp::CleanLockList()
{
    const CString strPath = GetLockListPath();
    std::vector<CString> arrPaths;
    {
        CKwTextFile file;
        if (!CVyrFiles::FileOpen(&file, strPath.GetString(), TEXT_READ_EXCLUSIVE)) return;
        try {
            CString strLine;
            while (file.ReadString(strLine))
                if (IsAbsoluteStoredPath(strLine)) arrPaths.push_back(strLine);
        } catch (CFileException* e) {
            e->Delete();
        }
        CVyrFiles::FileClose(&file);
    }
    for (const CString& strLock : arrPaths) UnLockEdit(strLock, FALSE);
    DeleteFileRetry(strPath);
}
