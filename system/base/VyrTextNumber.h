#pragma once
// The C run-time's _wtoi, always in the "C" locale: leading white space,
// an optional sign and decimal digits; 0 when there are none, and the
// value held at INT_MIN or INT_MAX when it would overflow.

#include <climits>
#include <cstdint>

inline int VyrTextToInt(const char16_t* psz)
{
    if (psz == nullptr) return 0;
    while (*psz == u' ' || (*psz >= u'\t' && *psz <= u'\r')) ++psz;
    bool bNegative = false;
    if (*psz == u'+' || *psz == u'-') bNegative = *psz++ == u'-';
    int64_t nValue = 0;
    for (; *psz >= u'0' && *psz <= u'9'; ++psz) {
        nValue = nValue * 10 + (*psz - u'0');
        if (nValue > static_cast<int64_t>(INT_MAX) + 1) nValue = static_cast<int64_t>(INT_MAX) + 1;
    }
    if (bNegative) nValue = -nValue;
    if (nValue > INT_MAX) return INT_MAX;
    if (nValue < INT_MIN) return INT_MIN;
    return static_cast<int>(nValue);
}
