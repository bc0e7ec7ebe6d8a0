#pragma once
// The benchmarks' renderer choice: Output/Renderer in the settings home
// the benchmark set up ("" is the default choice).

#include <string>

#include "platform/Registry.h"

inline void KwBenchSetRendererSetting(const char16_t* pszValue)
{
    HKEY hKey = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\OVRIN\\Output", 0, nullptr, 0, KEY_WRITE, nullptr, &hKey,
                       nullptr) != ERROR_SUCCESS)
        return;
    const std::u16string strValue = pszValue;
    RegSetValueEx(hKey, u"Renderer", 0, REG_SZ, reinterpret_cast<const BYTE*>(strValue.c_str()),
                  DWORD((strValue.size() + 1) * 2));
    RegCloseKey(hKey);
}
