#pragma once
// INI files with the Windows private-profile semantics: sections and keys
// compare without regard to case, the first matching section and key win,
// values lose surrounding blanks and one pair of matching quotes, and a
// missing value gives the caller's default. Files are UTF-16LE with a
// byte-order mark, UTF-8 with a byte-order mark, or ANSI (CP932); a write
// keeps the file's encoding and every other line, and a new file is ANSI.
// Paths are in stored (Windows) or local form.

#include "platform/CString.h"
#include "platform/WinTypes.h"

// pszAppName null lists the section names, pszKeyName null the keys of the
// section, each ended by a NUL with one more NUL at the end. Returns the
// characters copied without the final NUL; a cut value returns nSize - 1,
// a cut list nSize - 2.
DWORD GetPrivateProfileString(const char16_t* pszAppName, const char16_t* pszKeyName, const char16_t* pszDefault,
                              char16_t* pszReturnedString, DWORD nSize, const char16_t* pszFileName);
// The value's leading integer (decimal with a sign, or "0x" hexadecimal);
// 0 when the value does not start with one, nDefault when the key is missing
// or its value empty.
UINT GetPrivateProfileInt(const char16_t* pszAppName, const char16_t* pszKeyName, INT nDefault,
                          const char16_t* pszFileName);
// pszKeyName null deletes the section, pszString null deletes the key.
// Writers in any thread or process take turns, so none loses another's
// change.
BOOL WritePrivateProfileString(const char16_t* pszAppName, const char16_t* pszKeyName, const char16_t* pszString,
                               const char16_t* pszFileName);

#include <memory>
#include <string_view>
#include <vector>

namespace kw {
// A profile file read once, for a reader of many values: the answers of
// the functions above without reading the file again per value, each found
// through an index of the sections and keys rather than by a walk of the
// lines. Holds what the file held when it was read; a missing file reads
// as empty.
class CProfileText {
public:
    CProfileText();
    explicit CProfileText(const CString& strFileName);
    // The bytes of a file, in any encoding the functions above read.
    static CProfileText FromBytes(std::string_view bytes);
    // GetPrivateProfileString of one value, cut to nMaxChars characters.
    CString GetString(const char16_t* pszAppName, const char16_t* pszKeyName, const char16_t* pszDefault,
                      size_t nMaxChars) const;
    // GetPrivateProfileInt.
    UINT GetInt(const char16_t* pszAppName, const char16_t* pszKeyName, INT nDefault) const;
    // The section names in file order.
    std::vector<std::u16string> GetSectionNames() const;
    // The file's size in bytes as read.
    size_t GetByteCount() const { return m_nBytes; }

private:
    struct CImpl;
    std::shared_ptr<const CImpl> m_pImpl;
    size_t m_nBytes = 0;
};

// GetPrivateProfileString for one value, of any length.
CString GetIniString(const char16_t* pszAppName, const char16_t* pszKeyName, const char16_t* pszDefault,
                     const char16_t* pszFileName);
} // namespace kw
