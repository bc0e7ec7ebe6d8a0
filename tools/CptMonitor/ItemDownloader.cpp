/*
 * Asks a running downloader about one file and turns its reply into a small result code. Each
 * request looks the downloader up afresh, by its named mutex and then by a window property of the
 * same name, so no handle is kept that could go stale.
 */
#include "tools/CptMonitor/ItemDownloader.h"

#include <cstring>

#include "platform/NamedSync.h"
#include "system/base/VyrLog.h"

namespace {

BOOL StopAtDownloader(HWND hWnd, LPARAM lParam)
{
    if (GetProp(hWnd, ITEM_DOWNLOADER_NAME) == 0) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

} // namespace

HWND FindItemDownloader()
{
    CKwNamedMutex mutex;
    // Creating the mutex is the probe: if it is new, no downloader holds the name, and it is
    // released and closed at once to leave the name free.
    if (!mutex.CreateMutex(TRUE, ITEM_DOWNLOADER_NAME)) return nullptr;
    const BOOL bExisted = mutex.AlreadyExisted();
    if (!bExisted) mutex.ReleaseMutex();
    mutex.Close();
    if (!bExisted) return nullptr;
    HWND hFound = nullptr;
    EnumWindows(StopAtDownloader, reinterpret_cast<LPARAM>(&hFound));
    return hFound;
}

int SendItemDownloader(HWND hMonitor, int nKind, const CString& strPath)
{
    const HWND hDownloader = FindItemDownloader();
    if (hDownloader == nullptr) return 0;
    CString strLine;
    strLine.Format(u"SendItemDownloader %d, %s", nKind, strPath.GetString());
    CVyrLog::AddGlobalLog(0, 0, u"", strLine, 1);
    // A path cut to the field would name another file: it is not sent, and
    // the answer "unknown" lets the standby go on.
    if (strPath.GetLength() > ITEM_DOWNLOADER_PATH_MAX) return -1;
    // The whole field is sent whatever the path's length, so the rest is zeroed.
    char16_t szPath[ITEM_DOWNLOADER_PATH_UNITS] = {};
    std::memcpy(szPath, strPath.GetString(), static_cast<size_t>(strPath.GetLength()) * sizeof(char16_t));
    COPYDATASTRUCT cds{static_cast<ULONG_PTR>(nKind), sizeof szPath, szPath};
    DWORD_PTR dwResult = 0;
    if (SendMessageTimeout(hDownloader, WM_COPYDATA, reinterpret_cast<WPARAM>(hMonitor), reinterpret_cast<LPARAM>(&cds),
                           SMTO_NORMAL, ITEM_DOWNLOADER_TIMEOUT_MS, &dwResult) == 0)
        return -1;
    // Replies 1 to 4 become 0 to 3; 0 is also the answer when no downloader is found.
    switch (dwResult) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    default: return -1;
    }
}
