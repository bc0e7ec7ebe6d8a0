/*
 * Stores and reads the editor's numbers, texts and rectangles as values under one per-user
 * registry key, with a subkey chosen by the caller. The typed functions convert to and from
 * fixed-size buffers and pass them to SetValue and GetValue, which open the key, do one operation
 * and close it again. The public functions return 1 on success and 0 on failure, and a failed read
 * leaves the caller's variable as it was, so a default can be put there beforehand.
 */
#include "scene3d/Lumora3DMotionEditorR/MEditorRegistry.h"

#include <cstring>

#include "platform/Registry.h"

namespace {

// Includes the closing zero, so a stored text has at most 259 units and always takes 520 bytes.
constexpr int kTextUnits = 260;
constexpr DWORD kTextBytes = kTextUnits * 2;
constexpr DWORD kRectBytes = 16;

// The key, made when missing; null when it cannot be had.
HKEY OpenEditorKey(const char16_t* pszSubKey)
{
    if (!pszSubKey) return nullptr;
    CString strKey;
    strKey.Format(u"%s\\%s", u"Software\\Korrin\\DUvidevE", pszSubKey);
    HKEY hKey = nullptr;
    DWORD dwDisposition = 0;
    // Reads come through here as well, so asking for a value under a missing subkey creates that
    // subkey.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, strKey.GetString(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                       &dwDisposition) != ERROR_SUCCESS)
        return nullptr;
    return hKey;
}

int SetValue(const char16_t* pszSubKey, const char16_t* pszName, DWORD dwType, const void* pData, DWORD cbData)
{
    HKEY hKey = OpenEditorKey(pszSubKey);
    if (!hKey) return 0;
    const LSTATUS status = RegSetValueEx(hKey, pszName, 0, dwType, static_cast<const BYTE*>(pData), cbData);
    RegCloseKey(hKey);
    return status == ERROR_SUCCESS ? 1 : 0;
}

// Reads at most cbMax bytes; the count read, or -1 on failure.
int GetValue(const char16_t* pszSubKey, const char16_t* pszName, void* pData, DWORD cbMax)
{
    HKEY hKey = OpenEditorKey(pszSubKey);
    if (!hKey) return -1;
    DWORD dwType = 0;
    // Holds the room in the buffer on the way in and the size of the value on the way out. A value
    // larger than cbMax makes the query fail, so it is reported as -1 and not cut.
    DWORD cbData = cbMax;
    const LSTATUS status = RegQueryValueEx(hKey, pszName, nullptr, &dwType, static_cast<BYTE*>(pData), &cbData);
    RegCloseKey(hKey);
    return status == ERROR_SUCCESS ? static_cast<int>(cbData) : -1;
}

} // namespace

int RegGetEditorInt(const char16_t* pszSubKey, const char16_t* pszName, int* pValue)
{
    if (!pValue) return 0;
    int32_t nValue = 0;
    const int nRead = GetValue(pszSubKey, pszName, &nValue, sizeof(nValue));
    if (nRead < 0) return 0;
    // A shorter value fills the low bytes, as the 4-byte read leaves them.
    if (nRead < 4) {
        int32_t nOld = *pValue;
        // With *pValue at 0x11223344 and a stored single byte 05, the result is 0x11223305. A
        // value of no bytes leaves the number unchanged and still counts as read.
        std::memcpy(&nOld, &nValue, static_cast<size_t>(nRead));
        nValue = nOld;
    }
    *pValue = nValue;
    return 1;
}

int RegSetEditorInt(const char16_t* pszSubKey, const char16_t* pszName, int nValue)
{
    const uint32_t dwValue = static_cast<uint32_t>(nValue);
    return SetValue(pszSubKey, pszName, REG_DWORD, &dwValue, sizeof(dwValue));
}

int RegSetEditorText(const char16_t* pszSubKey, const char16_t* pszName, const char16_t* pszText)
{
    // Zeroed first, so the unused tail is defined and the text is always closed. A text of 300
    // units is stored as its first 259; null is stored as all zeros.
    char16_t units[kTextUnits] = {};
    if (pszText)
        for (int i = 0; i < kTextUnits - 1 && pszText[i]; ++i) units[i] = pszText[i];
    return SetValue(pszSubKey, pszName, REG_BINARY, units, kTextBytes);
}

int RegGetEditorText(const char16_t* pszSubKey, const char16_t* pszName, CString& strText)
{
    char16_t units[kTextUnits + 1] = {};
    const int nRead = GetValue(pszSubKey, pszName, units, kTextBytes);
    if (nRead < 0) return 0;
    // The text ends at the first zero or at the end of what was read, whichever comes first, so a
    // stored value without a closing zero is accepted too. An odd last byte is dropped by the
    // halving.
    int nUnits = 0;
    while (nUnits < nRead / 2 && units[nUnits]) ++nUnits;
    strText = CString(units, nUnits);
    return 1;
}

int RegSetEditorRect(const char16_t* pszSubKey, const char16_t* pszName, const RECT& rc)
{
    // RegGetEditorRect relies on this order: left, top, right, bottom.
    const int32_t values[4] = {rc.left, rc.top, rc.right, rc.bottom};
    return SetValue(pszSubKey, pszName, REG_BINARY, values, kRectBytes);
}

int RegGetEditorRect(const char16_t* pszSubKey, const char16_t* pszName, RECT* pRect)
{
    if (!pRect) return 0;
    int32_t values[4] = {};
    // Only a value of exactly 16 bytes is taken; a shorter one would give a rectangle with zeros
    // for the missing sides.
    if (GetValue(pszSubKey, pszName, values, kRectBytes) != static_cast<int>(kRectBytes)) return 0;
    *pRect = RECT {values[0], values[1], values[2], values[3]};
    return 1;
}
