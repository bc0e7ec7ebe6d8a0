/*
 * Finds the last numbering field by scanning from the end, then puts the zero-padded number in its
 * place.
 */
#include "platform/NumberPattern.h"

#include <string>

#include "platform/WinPath.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

} // namespace

CString KwFormatNumberPattern(const CString& strPattern, int32_t nNumber)
{
    const std::u16string s(strPattern.GetString(), size_t(strPattern.GetLength()));
    // The last "%0<digits>d"; the analysis always puts it in the name part,
    // after any "%" a folder may hold.
    size_t nFieldStart = std::u16string::npos, nFieldEnd = 0;
    for (size_t i = s.size(); i-- > 0;) {
        // The shortest field has four characters, such as "%04d"; "%0d" has no width digits and is
        // passed over.
        if (s[i] != u'%' || i + 3 >= s.size() || s[i + 1] != u'0') continue;
        size_t j = i + 2;
        while (j < s.size() && IsDigit(s[j])) ++j;
        if (j == i + 2 || j >= s.size() || s[j] != u'd') continue;
        nFieldStart = i;
        nFieldEnd = j + 1;
        break;
    }
    // Without a field the pattern comes back unchanged.
    if (nFieldStart == std::u16string::npos) return strPattern;
    size_t nWidth = 0;
    // The loop stops once the width passes _MAX_PATH, so a long row of digits can't overflow
    // nWidth.
    for (size_t k = nFieldStart + 2; k + 1 < nFieldEnd && nWidth <= _MAX_PATH; ++k) nWidth = nWidth * 10 + (s[k] - u'0');
    if (nWidth > _MAX_PATH) nWidth = _MAX_PATH;
    const long long v = nNumber;
    std::u16string digits;
    for (unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : v; ; u /= 10) {
        digits.insert(digits.begin(), char16_t(u'0' + u % 10));
        if (u < 10) break;
    }
    const size_t nSign = v < 0 ? 1 : 0;
    // The sign counts toward the width: -7 in "%04d" gets two zeros and becomes "-007".
    if (digits.size() + nSign < nWidth) digits.insert(0, nWidth - digits.size() - nSign, u'0');
    if (nSign) digits.insert(digits.begin(), u'-');
    return CString(s.substr(0, nFieldStart) + digits + s.substr(nFieldEnd));
}
