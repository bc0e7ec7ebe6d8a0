#pragma once
// Where a docking pane keeps its own state in the registry profile, and
// the four-byte values it keeps there.

#include "platform/CString.h"
#include "platform/Registry.h"
#include "platform/WinTypes.h"

// "<profile>BasePane-<index>", with the extra id in hexadecimal after it
// when there is one (uiID not -1).
inline CString PaneStateKey(const char16_t* pszProfileName, int nIndex, UINT uiID)
{
    CString strKey;
    if (uiID == static_cast<UINT>(-1)) strKey.Format(u"%sBasePane-%d", pszProfileName, nIndex);
    else strKey.Format(u"%sBasePane-%d%x", pszProfileName, nIndex, uiID);
    return strKey;
}

// The key made (bWrite) or opened for reading under HKEY_CURRENT_USER;
// null when that fails. The caller closes it.
inline HKEY OpenPaneStateKey(const char16_t* pszProfileName, int nIndex, UINT uiID, bool bWrite)
{
    const CString strKey = PaneStateKey(pszProfileName, nIndex, uiID);
    HKEY hKey = nullptr;
    const LSTATUS status =
        bWrite ? RegCreateKeyEx(HKEY_CURRENT_USER, strKey.GetString(), 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr)
               : RegOpenKeyEx(HKEY_CURRENT_USER, strKey.GetString(), 0, KEY_READ, &hKey);
    return status == ERROR_SUCCESS ? hKey : nullptr;
}

inline void SetPaneStateDword(HKEY hKey, const char16_t* pszName, DWORD dwValue)
{
    RegSetValueEx(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof dwValue);
}

// Whether the value exists as a REG_DWORD; only then is dwValue set.
inline bool QueryPaneStateDword(HKEY hKey, const char16_t* pszName, DWORD& dwValue)
{
    DWORD dwType = REG_NONE, dwRead = 0, cbData = sizeof dwRead;
    if (RegQueryValueEx(hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwRead), &cbData) != ERROR_SUCCESS ||
        dwType != REG_DWORD)
        return false;
    dwValue = dwRead;
    return true;
}
