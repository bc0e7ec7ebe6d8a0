/*
 * Expands a file name pattern in one pass from left to right: plain characters are copied, "%%"
 * gives one percent sign, and the single integer field goes through Field. The text gathers in a
 * local string and reaches the caller only when the whole pattern has been accepted.
 */
#include "board/actions/AnimePattern.h"

#include <string>

namespace {

// The digits of the field, laid out the way printf would for the flags
// and width read.
std::u16string Field(int64_t nValue, bool bLeft, bool bPlus, bool bSpace, bool bZero, int nWidth)
{
    const bool bNegative = nValue < 0;
    // The 64-bit value lets -2147483648 be negated without overflow.
    uint64_t nMagnitude = bNegative ? static_cast<uint64_t>(-nValue) : static_cast<uint64_t>(nValue);
    std::u16string digits;
    // Runs at least once, so 0 gives the digit "0".
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + nMagnitude % 10));
        nMagnitude /= 10;
    } while (nMagnitude != 0);
    std::u16string sign;
    if (bNegative) sign = u"-";
    else if (bPlus) sign = u"+";
    else if (bSpace) sign = u" ";
    const size_t nLength = sign.size() + digits.size();
    // Longer numbers are not cut. For -7 and width 4 the results are "-7" and two spaces with the
    // left flag, "-007" with the zero flag, else two spaces and "-7"; left wins over zero.
    const size_t nPad = static_cast<size_t>(nWidth) > nLength ? static_cast<size_t>(nWidth) - nLength : 0;
    if (bLeft) return sign + digits + std::u16string(nPad, u' ');
    if (bZero) return sign + std::u16string(nPad, u'0') + digits;
    return std::u16string(nPad, u' ') + sign + digits;
}

} // namespace

bool FormatAnimeFileName(const CString& strPattern, int32_t nNumber, CString* pName)
{
    const std::u16string& text = strPattern.str();
    std::u16string out;
    bool bField = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            out += text[i];
            continue;
        }
        if (++i >= text.size()) return false;
        if (text[i] == u'%') {
            out += u'%';
            continue;
        }
        if (bField) return false;
        bool bLeft = false, bPlus = false, bSpace = false, bZero = false;
        // Leading zeros are taken as flags, so "%04d" is the zero flag and width 4, and 12 becomes
        // "0012".
        for (; i < text.size(); ++i) {
            const char16_t c = text[i];
            if (c == u'-') bLeft = true;
            else if (c == u'+') bPlus = true;
            else if (c == u' ') bSpace = true;
            else if (c == u'0') bZero = true;
            else break;
        }
        int nWidth = 0, nDigits = 0;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            if (++nDigits > 2) return false;
            nWidth = nWidth * 10 + (text[i] - u'0');
        }
        if (i >= text.size()) return false;
        const char16_t c = text[i];
        if (c == u'd' || c == u'i') out += Field(nNumber, bLeft, bPlus, bSpace, bZero, nWidth);
        else if (c == u'u') out += Field(static_cast<uint32_t>(nNumber), bLeft, false, false, bZero, nWidth);
        else return false;
        bField = true;
    }
    // Without a field every image would get the same name.
    if (!bField) return false;
    *pName = CString(out);
    return true;
}
