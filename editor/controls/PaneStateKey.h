#pragma once
// The registry key a docking pane keeps its own state under:
// "<profile>BasePane-<index>", with the extra id in hexadecimal after it
// when there is one (uiID not -1).

#include "platform/CString.h"
#include "platform/WinTypes.h"

inline CString PaneStateKey(const char16_t* pszProfileName, int nIndex, UINT uiID)
{
    CString strKey;
    if (uiID == static_cast<UINT>(-1)) strKey.Format(u"%sBasePane-%d", pszProfileName, nIndex);
    else strKey.Format(u"%sBasePane-%d%x", pszProfileName, nIndex, uiID);
    return strKey;
}
