#pragma once
// An environment file: NAME=DATA lines, "/" in the first column starts a
// comment. Every line is kept; the setting lines (not a comment, holding
// "=") are indexed. The name is the text before the first "=", upper-cased
// and not trimmed; the data after it splits into CSV fields numbered from 0.
// The class knows no key: each user walks the setting lines itself.

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CCptEnvFile {
public:
    CCptEnvFile() = default;
    ~CCptEnvFile() = default;

    // 1 when the file was opened (a read error keeps the lines read so
    // far); 0 and an empty object when it failed to open. A file without
    // any setting line logs a warning naming it.
    int Load(const char16_t* pszPath);

    int GetEnvCount() const { return static_cast<int>(m_arrEnvIndex.size()); }
    // Raises std::invalid_argument for an index outside 0 to count - 1.
    CString GetEnvLine(int nIndex) const;
    // Empty when the line has no "=".
    static CString GetEnvName(const char16_t* pszLine);
    // 0 when the line has no "=" (strData untouched) or no such field
    // (strData emptied).
    static int GetEnvData(const char16_t* pszLine, int nField, CString& strData);
    static CString GetEnvData(const char16_t* pszLine, int nField);

private:
    CString m_strPath;
    std::vector<CString> m_arrLines;
    std::vector<UINT> m_arrEnvIndex;
};
