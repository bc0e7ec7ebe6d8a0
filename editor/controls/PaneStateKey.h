#pragma once
// Where a docking pane keeps its own state beside the frame's docking
// state: the registry key "<profile>BasePane-<index>", with the extra id in
// hexadecimal after it when there is one (-1: none).

#include "platform/CString.h"
#include "platform/WinTypes.h"

inline CString PaneStateKey(const char16_t* pszProfileName, int nIndex, UINT uiID)
{
    CString strKey;
    if (uiID == static_cast<UINT>(-1)) strKey.Format(u"%sBasePane-%d", pszProfileName, nIndex);
    else strKey.Format(u"%sBasePane-%d%x", pszProfileName, nIndex, uiID);
    return strKey;
}
