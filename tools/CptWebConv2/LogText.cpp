/*
 * Blanks control characters and Unicode line separators in a copy, keeping the text's length.
 */
#include "tools/CptWebConv2/LogText.h"

CString LogSafeText(const CString& strText)
{
    CString s = strText;
    for (char16_t& ch : s.str())
        if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0) || ch == 0x2028 || ch == 0x2029) ch = u' ';
    return s;
}
