#pragma once
// The editor's stored settings: values of the current user's key
// "Software\Korrin\DUvidevE\<sub key>", each window using its class name as
// sub key. The key is made when missing. Integers are REG_DWORD, texts
// REG_BINARY of 520 bytes (UTF-16 with its terminating zero, zero-padded to
// 260 units), window rectangles REG_BINARY of 16 bytes (left, top, right,
// bottom as 32-bit integers). Every call answers 1 on success and 0
// otherwise, leaving the caller's value as it was; failures are silent.

#include "platform/CString.h"
#include "platform/WinTypes.h"

int RegGetEditorInt(const char16_t* pszSubKey, const char16_t* pszName, int* pValue);
int RegSetEditorInt(const char16_t* pszSubKey, const char16_t* pszName, int nValue);
// A text longer than 259 units is cut so that its terminating zero fits.
int RegSetEditorText(const char16_t* pszSubKey, const char16_t* pszName, const char16_t* pszText);
// Reads up to 520 bytes; the text ends at its first zero unit or at the
// bytes read.
int RegGetEditorText(const char16_t* pszSubKey, const char16_t* pszName, CString& strText);
int RegSetEditorRect(const char16_t* pszSubKey, const char16_t* pszName, const RECT& rc);
// Only a value of exactly 16 bytes is a rectangle.
int RegGetEditorRect(const char16_t* pszSubKey, const char16_t* pszName, RECT* pRect);
