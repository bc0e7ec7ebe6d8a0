// The caption on air: the main program's window is found from the
// settings Output\type and Output\name, asked by message, and for the
// path answers through this user's registry store. The main program is
// another process: its answer is awaited for a bounded time only, and
// the path it stored is checked against the host's buffer before a unit
// is copied.

#include "render/VyrRenderCaptions.h"

#include <vector>

#include "platform/MessageTarget.h"
#include "platform/Registry.h"
#include "render/VyrRenderLibrary.h"
#include "render/VyrRenderLog.h"
#include "render/VyrRenderSettings.h"

unsigned int g_nVyrOnAirTimeout = 10000;

namespace {

constexpr UINT kQueryPath = 0x8401;
constexpr UINT kChangeOnAir = 0x8410;
constexpr LRESULT kAnswerDone = 99;
constexpr LRESULT kAnswerNone = 1;

struct CPropertySearch {
    const char16_t* pszName;
    HWND hFound;
};

BOOL FindByProperty(HWND hWnd, LPARAM lParam)
{
    auto* pSearch = reinterpret_cast<CPropertySearch*>(lParam);
    if (GetProp(hWnd, pSearch->pszName) == 0) return TRUE;
    pSearch->hFound = hWnd;
    return FALSE;
}

HWND FindMainWindow()
{
    const int nType = ReadVyrRenderSettingInt(u"Output", u"type");
    const CString strName = ReadVyrRenderSetting(u"Output", u"name");
    // An empty name would match any window, not the main program's.
    if (strName.IsEmpty()) return nullptr;
    if (nType == 0) return FindWindow(strName.GetString(), nullptr);
    if (nType != 1) return nullptr;
    CPropertySearch search{strName.GetString(), nullptr};
    EnumWindows(&FindByProperty, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

// false when the window is gone or gave no answer in time.
bool Ask(HWND hWnd, UINT nMessage, LRESULT* plAnswer)
{
    DWORD_PTR dwAnswer = 0;
    if (SendMessageTimeout(hWnd, nMessage, 0, 0, SMTO_NORMAL, g_nVyrOnAirTimeout, &dwAnswer) == 0) return false;
    *plAnswer = static_cast<LRESULT>(dwAnswer);
    return true;
}

// 0 and the stored path; 2 when it needs more than nSize units with its
// zero; 3 when it is missing, not a text or unreadable.
int ReadStoredPath(char16_t* pszBuffer, unsigned int nSize)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\OVRIN\\VyrRender64", 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return 3;
    DWORD dwType = 0;
    DWORD cbData = 0;
    int nResult = 3;
    if (RegQueryValueEx(hKey, u"oapath", nullptr, &dwType, nullptr, &cbData) == ERROR_SUCCESS) {
        // The size is measured before anything is read, so a value too long
        // for the host's buffer is never loaded.
        if (nSize < cbData / 2 + 1) {
            nResult = 2;
        } else {
            std::vector<BYTE> data(cbData);
            DWORD cbRead = cbData;
            if (RegQueryValueEx(hKey, u"oapath", nullptr, &dwType, data.data(), &cbRead) == ERROR_SUCCESS)
                nResult = VyrCopyStoredPath(dwType, data.data(), cbRead, pszBuffer, nSize);
        }
    }
    RegCloseKey(hKey);
    return nResult;
}

} // namespace

int VyrCopyStoredPath(DWORD dwType, const BYTE* pData, DWORD cbData, char16_t* pszBuffer, unsigned int nSize)
{
    if (dwType != REG_SZ && dwType != REG_EXPAND_SZ) return 3;
    const size_t nUnits = cbData / 2;
    if (nSize < nUnits + 1) return 2;
    // The value need not end in a zero, nor hold whole units: the copy ends
    // at its first zero or its last whole unit, and is always terminated.
    size_t nLength = 0;
    while (nLength < nUnits) {
        const char16_t ch = static_cast<char16_t>(pData[2 * nLength] | (pData[2 * nLength + 1] << 8));
        if (ch == 0) break;
        pszBuffer[nLength++] = ch;
    }
    pszBuffer[nLength] = 0;
    return 0;
}

int VyrGetOAQvoPath(char16_t* pszBuffer, unsigned int nSize)
{
    const int bDebug = VyrRenderLibrary().m_bDebug;
    const int nSizeArg = static_cast<int>(nSize);
    if (bDebug) WriteLogFormat(u"VyrRender::GetOAQvoPath(%s,%d)", VyrLogText(pszBuffer, nSize).GetString(), nSizeArg);
    int nResult = 2;
    if (pszBuffer != nullptr) {
        if (nSize > 0) pszBuffer[0] = 0;
        LRESULT lAnswer = 0;
        const HWND hMain = FindMainWindow();
        if (hMain == nullptr) nResult = 32;
        else if (!Ask(hMain, kQueryPath, &lAnswer)) nResult = 3;
        else if (lAnswer == kAnswerNone) nResult = 33;
        else if (lAnswer != kAnswerDone) nResult = 3;
        else nResult = ReadStoredPath(pszBuffer, nSize);
    }
    if (bDebug)
        WriteLogFormat(u"VyrRender::GetOAQvoPath(%s,%d)=%d", VyrLogText(pszBuffer, nSize).GetString(), nSizeArg, nResult);
    return nResult;
}

int VyrChangeOAQvo()
{
    const int bDebug = VyrRenderLibrary().m_bDebug;
    if (bDebug) WriteLogLine(u"VyrRender::ChangeOAQvo()");
    int nResult = 3;
    LRESULT lAnswer = 0;
    const HWND hMain = FindMainWindow();
    if (hMain == nullptr) nResult = 32;
    else if (!Ask(hMain, kChangeOnAir, &lAnswer)) nResult = 3;
    // The editor answers 0 once its package pane moved on, 99 is the
    // library's own word for done; both are done.
    else if (lAnswer == kAnswerDone || lAnswer == 0) nResult = 0;
    else if (lAnswer == kAnswerNone) nResult = 33;
    if (bDebug) WriteLogFormat(u"VyrRender::ChangeOAQvo()=%d", nResult);
    return nResult;
}
