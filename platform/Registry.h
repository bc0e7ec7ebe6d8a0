#pragma once
// The registry as a file-backed store per user: one file per key under
// $XDG_CONFIG_HOME/kwcaption/registry/<root>/<key path, lower case>/, each
// rewritten whole (temporary file, then rename) under an exclusive lock on
// the store's lock file, so that a second process sees what the first
// wrote. Key names compare without regard to case.

#include <cstdint>

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct KwRegKey;
using HKEY = KwRegKey*;
using REGSAM = DWORD;
using LSTATUS = LONG;

extern const HKEY HKEY_CURRENT_USER;
extern const HKEY HKEY_LOCAL_MACHINE;

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD REG_NONE = 0, REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4;
constexpr DWORD REG_CREATED_NEW_KEY = 1, REG_OPENED_EXISTING_KEY = 2;
constexpr REGSAM KEY_READ = 0x20019, KEY_WRITE = 0x20006, KEY_ALL_ACCESS = 0xF003F;

LSTATUS RegCreateKeyEx(HKEY hKey, const char16_t* lpSubKey, DWORD Reserved, char16_t* lpClass, DWORD dwOptions,
                       REGSAM samDesired, void* lpSecurityAttributes, HKEY* phkResult, DWORD* lpdwDisposition);
LSTATUS RegOpenKeyEx(HKEY hKey, const char16_t* lpSubKey, DWORD ulOptions, REGSAM samDesired, HKEY* phkResult);
LSTATUS RegCloseKey(HKEY hKey);
// REG_SZ data are UTF-16 units with their NUL, sizes in bytes, as on Windows.
LSTATUS RegQueryValueEx(HKEY hKey, const char16_t* lpValueName, DWORD* lpReserved, DWORD* lpType, BYTE* lpData,
                        DWORD* lpcbData);
LSTATUS RegSetValueEx(HKEY hKey, const char16_t* lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                      DWORD cbData);
LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, char16_t* lpValueName, DWORD* lpcchValueName, DWORD* lpReserved,
                     DWORD* lpType, BYTE* lpData, DWORD* lpcbData);
LSTATUS RegDeleteValue(HKEY hKey, const char16_t* lpValueName);
// Subkeys in the order they were created, by the name first given to them
// (the store keeps folders in lower case). *lpcchName is the buffer size in
// characters on entry and the name's length without its NUL on success.
LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, char16_t* lpName, DWORD* lpcchName, DWORD* lpReserved,
                     char16_t* lpClass, DWORD* lpcchClass, FILETIME* lpftLastWriteTime);
// Deletes the subkey with all its subkeys and values; a null or empty
// lpSubKey deletes the key's own values and subkeys and keeps the key.
LSTATUS RegDeleteTree(HKEY hKey, const char16_t* lpSubKey);

// CWinApp's profile functions over "<registry key>\<section>", for example
// "Software\Korrin\CptDraw".
class CKwAppProfile {
public:
    explicit CKwAppProfile(const char16_t* pszRegistryKey, HKEY hRoot = HKEY_CURRENT_USER)
        : m_strKey(pszRegistryKey), m_hRoot(hRoot) {}
    UINT GetProfileInt(const char16_t* pszSection, const char16_t* pszEntry, int nDefault) const;
    CString GetProfileString(const char16_t* pszSection, const char16_t* pszEntry, const char16_t* pszDefault = nullptr) const;
    // *ppData is allocated with new[]; the caller deletes it.
    BOOL GetProfileBinary(const char16_t* pszSection, const char16_t* pszEntry, BYTE** ppData, UINT* pBytes) const;
    BOOL WriteProfileInt(const char16_t* pszSection, const char16_t* pszEntry, int nValue);
    // pszValue null deletes the entry.
    BOOL WriteProfileString(const char16_t* pszSection, const char16_t* pszEntry, const char16_t* pszValue);
    BOOL WriteProfileBinary(const char16_t* pszSection, const char16_t* pszEntry, const BYTE* pData, UINT nBytes);

private:
    HKEY OpenSection(const char16_t* pszSection, bool bCreate) const;
    CString m_strKey;
    HKEY m_hRoot;
};
