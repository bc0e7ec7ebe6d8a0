/*
 * Removes a file in repeated tries, turning the exception that CFile::Remove raises into a bool
 * the loop can act on.
 */
#include "editor/app/DeleteFileRetry.h"

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/ShellFiles.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"

namespace {

bool TryRemove(const char16_t* pszPath)
{
    try {
        CFile::Remove(pszPath);
        return true;
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
}

void LogDelete(int nLevel, const char16_t* pszPath, const char16_t* pszResult)
{
    CString strMsg;
    strMsg.Format(u"DeleteFile( %s ) = %s", pszPath, pszResult);
    CVyrLog::AddGlobalLog(nLevel, 5, u"APP", strMsg, 1);
}

} // namespace

BOOL DeleteFileRetry(const char16_t* pszPath)
{
    if (!pszPath) return FALSE;
    if (!kw::FileExists(pszPath)) return TRUE;
    // A retry count of 3 gives up to four tries and three waits; a count of 0 skips the loop and
    // leaves only the final try.
    for (DWORD i = 0; i < CVyrFiles::m_RetryCount; ++i) {
        if (TryRemove(pszPath)) return TRUE;
        LogDelete(1, pszPath, u"retry");
        Sleep(CVyrFiles::m_RetryWait);
    }
    if (TryRemove(pszPath)) return TRUE;
    LogDelete(2, pszPath, u"error");
    return FALSE;
}
