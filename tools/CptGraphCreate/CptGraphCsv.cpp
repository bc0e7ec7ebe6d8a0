/*
 * Reads text by forward scans: SplitLines cuts a block into lines, and a CCsv takes one line apart
 * field by field. The CCsv holds the line, and m_nRead carries the position from one GetWord call
 * to the next until the call returns 0.
 */
#include "tools/CptGraphCreate/CptGraphCsv.h"

namespace cptgraph {

int CCsv::GetWord(CString& strField)
{
    strField.Empty();
    const std::u16string& s = m_str.str();
    const size_t n = s.size();
    size_t i = static_cast<size_t>(m_nRead);
    if (i >= n) return 0;
    std::u16string field;
    bool bQuoted = false;
    bool bClosed = false;
    for (; i < n; ++i) {
        const char16_t ch = s[i];
        if (bQuoted) {
            if (ch != u'"') {
                field += ch;
            } else if (i + 1 < n && s[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else {
                bQuoted = false;
                bClosed = true;
            }
            continue;
        }
        if (ch == u'\t' || ch == u',') {
            // Steps past the separator so that the next call starts on the following field: "a,,b"
            // gives a, an empty field, then b.
            ++i;
            break;
        }
        if (bClosed) continue;
        if (ch == u'"') {
            field.clear();
            bQuoted = true;
            continue;
        }
        field += ch;
    }
    m_nRead = static_cast<int>(i);
    strField = CString(std::move(field));
    return 1;
}

CStringArray SplitLines(const CString& strText)
{
    CStringArray lines;
    const std::u16string& s = strText.str();
    size_t nStart = 0;
    while (nStart < s.size()) {
        size_t nEnd = s.find(u'\n', nStart);
        if (nEnd == std::u16string::npos) nEnd = s.size();
        std::u16string line = s.substr(nStart, nEnd - nStart);
        // Only line feeds count as a run: "a\n\nb" gives a and b, while "a\r\n\r\nb" stops after a
        // because its second line holds a carriage return.
        nStart = s.find_first_not_of(u'\n', nEnd);
        if (nStart == std::u16string::npos) nStart = s.size();
        const size_t nLast = line.find_last_not_of(u"\r \t");
        line.erase(nLast == std::u16string::npos ? 0 : nLast + 1);
        if (line.empty()) break;
        lines.push_back(CString(line));
    }
    return lines;
}

} // namespace cptgraph
