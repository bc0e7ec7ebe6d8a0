#pragma once
// A registry key tree as text: "[path]" opens a key (relative to the tree's
// root, "[]" the root itself), then one line per value, "name"="text",
// "name"=hex:01,ff or "name"=dword:000002BC, then the subkeys depth first.
// Files are UTF-16LE with a byte-order mark and CR LF line ends.

#include "platform/CString.h"
#include "platform/Registry.h"
#include "platform/WinTypes.h"

class CKwTextFile;

// Writes hKey and its subkeys; pszPath is the key's path in the file.
// FALSE when a subkey's export fails.
BOOL RegExportTree(CKwTextFile* pFile, HKEY hKey, const char16_t* pszPath);
// Reads the file into HKEY_CURRENT_USER below pszBasePath. FALSE when a key
// cannot be made, or when a key path would leave the base (a "." or ".."
// component, or a leading separator).
BOOL RegImportTree(CKwTextFile* pFile, const char16_t* pszBasePath);
// The name and value of one value line; FALSE when the line has no quoted
// name.
BOOL ParseRegLine(const CString& strLine, CString& strName, CString& strValue);
