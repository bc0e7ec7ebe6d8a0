/*
 * Turns a registry tree into text lines and back. Export walks a key depth first, writing its
 * header, its values through ValueLine and then its subkeys by recursion. Import goes line by
 * line: a header closes the key open so far and creates the next one, and the value lines after it
 * are split by ParseRegLine and stored by WriteValue, which picks the type from the value's
 * prefix. The two directions share the line format, so a change to one side needs the matching
 * change in the other.
 */
#include "editor/app/RegTextFile.h"

#include "platform/CodePage.h"
#include "system/base/KwTextFile.h"

#include <memory>
#include <string>
#include <vector>

// The import reads files that may come from anywhere. It trusts nothing in
// them: key paths must stay below the base it is given, a binary value's
// bytes come only from the line it is on, and a malformed value line writes
// what it can parse (or nothing), never more.

namespace {

// Counts bytes with the terminator: a longer string value is left out of the export, not cut.
constexpr DWORD MAX_STRING_BYTES = 1024;
constexpr DWORD MAX_KEY_NAME = 512;

// Texts that would not come back through ParseRegLine between quotes.
bool NeedsHexString(const std::u16string& s)
{
    // The reader would take a final backslash together with the closing quote and miss the end of
    // the text.
    if (!s.empty() && s.back() == u'\\') return true;
    for (char16_t c : s)
        if (c == u'"' || c < 0x20 || c == 0x7F) return true;
    return false;
}

void AppendHexBytes(CString& strLine, const BYTE* p, DWORD cb)
{
    for (DWORD i = 0; i < cb; ++i) strLine.AppendFormat(i ? u",%02x" : u"%02x", p[i]);
}

// The line of one value; empty when the value is not written.
CString ValueLine(const std::u16string& name, DWORD nType, const std::vector<BYTE>& data)
{
    CString strLine;
    const DWORD cb = static_cast<DWORD>(data.size());
    if (nType == REG_SZ) {
        // The string must be whole UTF-16 units ending in a zero unit; the shortest accepted is
        // the two zero bytes of an empty text.
        if (cb > MAX_STRING_BYTES || cb < 2 || cb % 2 != 0 || data[cb - 1] != 0 || data[cb - 2] != 0) return strLine;
        std::u16string text = kw::Utf16LeBytesToUnits(std::string_view(reinterpret_cast<const char*>(data.data()), cb));
        // Only the text before the first zero unit is tested and quoted; the hex form writes the
        // stored bytes whole.
        text = text.substr(0, text.find(u'\0'));
        if (NeedsHexString(text)) {
            strLine.Format(u"\"%s\"=hex(1):", name.c_str());
            AppendHexBytes(strLine, data.data(), cb);
        } else {
            strLine.Format(u"\"%s\"=\"%s\"", name.c_str(), text.c_str());
        }
    } else if (nType == REG_BINARY) {
        strLine.Format(u"\"%s\"=hex:", name.c_str());
        AppendHexBytes(strLine, data.data(), cb);
    } else if (nType == REG_DWORD && cb == 4) {
        // The stored bytes are little-endian: BC 02 00 00 gives 000002BC.
        const DWORD v = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<DWORD>(data[3]) << 24);
        strLine.Format(u"\"%s\"=dword:%08X", name.c_str(), v);
    }
    return strLine;
}

bool ExportKey(CKwTextFile* pFile, HKEY hKey, const CString& strPath)
{
    CString strHead;
    strHead.Format(u"[%s]\n", strPath.GetString());
    pFile->WriteString(strHead);
    // Value names may be as long as the registry allows.
    std::vector<char16_t> name(16384);
    char16_t* szName = name.data();
    for (DWORD i = 0;; ++i) {
        DWORD cchName = 16384, nType = 0, cb = 0;
        // Called without a buffer to learn the data size; the second call then fetches name and
        // data.
        LSTATUS rc = RegEnumValue(hKey, i, szName, &cchName, nullptr, &nType, nullptr, &cb);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS) continue;
        std::vector<BYTE> data(cb);
        // The first call replaced the buffer size with the name's length, so it is set again.
        cchName = 16384;
        if (RegEnumValue(hKey, i, szName, &cchName, nullptr, &nType, data.data(), &cb) != ERROR_SUCCESS) continue;
        data.resize(cb);
        CString strLine = ValueLine(std::u16string(szName, cchName), nType, data);
        if (!strLine.IsEmpty()) pFile->WriteString(strLine + u"\n");
    }
    for (DWORD i = 0;; ++i) {
        DWORD cchName = MAX_KEY_NAME + 1;
        LSTATUS rc = RegEnumKeyEx(hKey, i, szName, &cchName, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        // An unreadable value is skipped above, but a subkey that cannot be listed or opened fails
        // the whole export.
        if (rc != ERROR_SUCCESS) return false;
        HKEY hSub = nullptr;
        if (RegOpenKeyEx(hKey, szName, 0, KEY_READ, &hSub) != ERROR_SUCCESS) return false;
        // Under the root the name stands alone, since a leading separator would make the import
        // refuse the path.
        const CString strSub = strPath.IsEmpty() ? CString(szName) : strPath + u"\\" + szName;
        const bool bOk = ExportKey(pFile, hSub, strSub);
        RegCloseKey(hSub);
        if (!bOk) return false;
    }
    return true;
}

// A key path of the file stays below the import's base: no root, no "."
// or ".." component, with either separator.
bool KeyPathStaysBelow(const CString& strPath)
{
    const std::u16string& s = strPath.str();
    if (!s.empty() && (s[0] == u'\\' || s[0] == u'/')) return false;
    size_t start = 0;
    // Runs once even for an empty path, which passes and stands for the base itself.
    while (start <= s.size()) {
        size_t end = s.find_first_of(u"\\/", start);
        if (end == std::u16string::npos) end = s.size();
        const std::u16string_view part(s.data() + start, end - start);
        if (part == u"." || part == u"..") return false;
        start = end + 1;
    }
    return true;
}

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The hexadecimal number at nPos, as far as its digits go; 0 when there
// are none.
DWORD HexAt(const std::u16string& s, size_t nPos)
{
    DWORD v = 0;
    // Digits beyond eight push the first ones out at the top, so the last eight count.
    for (size_t i = nPos; i < s.size() && HexDigit(s[i]) >= 0; ++i) v = (v << 4) | static_cast<DWORD>(HexDigit(s[i]));
    return v;
}

// "prefix" then bytes as "xx" at every third position after it.
std::vector<BYTE> HexBytes(const std::u16string& s, size_t nPrefix)
{
    std::vector<BYTE> bytes;
    // Each byte takes three places, the last one without its comma: "hex:01,ff" has 9 characters
    // and a prefix of 4, so (9 - 3) / 3 = 2 bytes.
    const size_t nCount = s.size() >= nPrefix - 1 ? (s.size() - (nPrefix - 1)) / 3 : 0;
    bytes.reserve(nCount);
    for (size_t k = 0; k < nCount; ++k) bytes.push_back(static_cast<BYTE>(HexAt(s, nPrefix + 3 * k)));
    return bytes;
}

void WriteValue(HKEY hKey, const CString& strName, const CString& strValue)
{
    const std::u16string& v = strValue.str();
    if (v.starts_with(u"hex:")) {
        std::vector<BYTE> bytes = HexBytes(v, 4);
        RegSetValueEx(hKey, strName, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    } else if (v.starts_with(u"hex(1):")) {
        std::vector<BYTE> bytes = HexBytes(v, 7);
        RegSetValueEx(hKey, strName, 0, REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size()));
    } else if (v.starts_with(u"dword:")) {
        const DWORD n = HexAt(v, 6);
        RegSetValueEx(hKey, strName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), sizeof(n));
    } else {
        // Stored with its terminator, which ValueLine demands when the value is exported again.
        std::string bytes = kw::Utf16UnitsToLeBytes(std::u16string(v) + u'\0');
        RegSetValueEx(hKey, strName, 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                      static_cast<DWORD>(bytes.size()));
    }
}

} // namespace

BOOL RegExportTree(CKwTextFile* pFile, HKEY hKey, const char16_t* pszPath)
{
    if (!pFile || !hKey) return FALSE;
    try {
        return ExportKey(pFile, hKey, CString(pszPath)) ? TRUE : FALSE;
    } catch (CFileException* e) {
        e->Delete();
        return FALSE;
    }
}

BOOL RegImportTree(CKwTextFile* pFile, const char16_t* pszBasePath)
{
    if (!pFile) return FALSE;
    const CString strBase(pszBasePath);
    HKEY hKey = nullptr;
    BOOL bResult = TRUE;
    try {
        CString strLine;
        while (pFile->ReadString(strLine)) {
            strLine.Trim();
            if (strLine.IsEmpty()) continue;
            const int n = strLine.GetLength();
            if (strLine[0] == u'[' && strLine[n - 1] == u']') {
                if (hKey) RegCloseKey(hKey);
                // Cleared at once, so that a refused path leaves no closed handle for the close at
                // the end.
                hKey = nullptr;
                const CString strSub = strLine.Mid(1, n - 2);
                if (!KeyPathStaysBelow(strSub)) { bResult = FALSE; break; }
                const CString strKey = strSub.IsEmpty() ? strBase : strBase + u"\\" + strSub;
                // Keys made and values written before a failure stay in the registry; nothing is
                // rolled back.
                if (RegCreateKeyEx(HKEY_CURRENT_USER, strKey, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr) !=
                    ERROR_SUCCESS) {
                    hKey = nullptr;
                    bResult = FALSE;
                    break;
                }
                continue;
            }
            CString strName, strValue;
            // Value lines before the first header have no key to go to and are dropped, as are
            // lines without a quoted name.
            if (hKey && ParseRegLine(strLine, strName, strValue)) WriteValue(hKey, strName, strValue);
        }
    } catch (CFileException* e) {
        e->Delete();
        bResult = FALSE;
    }
    if (hKey) RegCloseKey(hKey);
    return bResult;
}

BOOL ParseRegLine(const CString& strLine, CString& strName, CString& strValue)
{
    const std::u16string& s = strLine.str();
    // The next double quote from i that no backslash makes ordinary.
    auto nextQuote = [&](size_t i) {
        for (; i < s.size(); ++i) {
            // The character after a backslash is passed over, whatever it is; the backslash itself
            // stays in the returned text.
            if (s[i] == u'\\') { ++i; continue; }
            if (s[i] == u'"') return i;
        }
        return std::u16string::npos;
    };
    const size_t q1 = nextQuote(0);
    if (q1 == std::u16string::npos) return FALSE;
    const size_t q2 = nextQuote(q1 + 1);
    if (q2 == std::u16string::npos) return FALSE;
    strName = CString(s.substr(q1 + 1, q2 - q1 - 1));
    strValue.Empty();
    const size_t eq = s.find(u'=', q2 + 1);
    // A name without an equals sign still counts, with an empty value.
    if (eq == std::u16string::npos) return TRUE;
    const size_t v1 = nextQuote(eq + 1);
    if (v1 == std::u16string::npos) {
        // Without quotes the rest of the line is the value, as for dword:000002BC.
        strValue = CString(s.substr(eq + 1));
        strValue.Trim();
        return TRUE;
    }
    const size_t v2 = nextQuote(v1 + 1);
    // If the closing quote is missing, the text runs to the end of the line.
    strValue = CString(s.substr(v1 + 1, v2 == std::u16string::npos ? std::u16string::npos : v2 - v1 - 1));
    return TRUE;
}
