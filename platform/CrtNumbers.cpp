#include "platform/CrtNumbers.h"

#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <limits>
#include <string>

namespace {

bool IsCSpace(char16_t ch) { return ch == u' ' || (ch >= u'\t' && ch <= u'\r'); }

const char16_t* SkipSpace(const char16_t* psz)
{
    while (IsCSpace(*psz)) ++psz;
    return psz;
}

template <typename T>
T ReadInteger(const char16_t* psz)
{
    if (psz == nullptr) return 0;
    psz = SkipSpace(psz);
    bool bNegative = false;
    if (*psz == u'+' || *psz == u'-') bNegative = *psz++ == u'-';
    // Accumulated as a negative number, whose range is the larger one.
    constexpr T kMin = std::numeric_limits<T>::min();
    T nValue = 0;
    bool bOverflow = false;
    for (; *psz >= u'0' && *psz <= u'9'; ++psz) {
        const T nDigit = static_cast<T>(*psz - u'0');
        if (bOverflow || nValue < (kMin + nDigit) / 10) {
            bOverflow = true;
            continue;
        }
        nValue = nValue * 10 - nDigit;
    }
    if (bOverflow) return bNegative ? kMin : std::numeric_limits<T>::max();
    if (bNegative) return nValue;
    return nValue == kMin ? std::numeric_limits<T>::max() : static_cast<T>(-nValue);
}

locale_t CLocale()
{
    static const locale_t s_locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return s_locale;
}

} // namespace

int _wtoi(const char16_t* psz) { return ReadInteger<int>(psz); }

int64_t _wtoi64(const char16_t* psz) { return ReadInteger<int64_t>(psz); }

double wcstod(const char16_t* psz, char16_t** ppEnd)
{
    if (psz == nullptr) {
        if (ppEnd) *ppEnd = nullptr;
        return 0.0;
    }
    const char16_t* pStart = SkipSpace(psz);
    // Only ASCII letters, digits, signs and the point can be part of a
    // number, so the narrow copy stops at the first other character.
    std::string strNumber;
    for (const char16_t* p = pStart; *p < 0x80 && *p != 0; ++p) {
        const char ch = static_cast<char>(*p);
        const bool bPart = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                           ch == '+' || ch == '-' || ch == '.';
        if (!bPart) break;
        strNumber += ch;
    }
    const int nSavedErrno = errno;
    errno = 0;
    char* pEnd = nullptr;
    const double dValue = ::strtod_l(strNumber.c_str(), &pEnd, CLocale());
    const bool bRange = errno == ERANGE;
    errno = bRange ? ERANGE : nSavedErrno;
    const size_t nUsed = static_cast<size_t>(pEnd - strNumber.c_str());
    if (ppEnd) *ppEnd = const_cast<char16_t*>(nUsed == 0 ? psz : pStart + nUsed);
    return dValue;
}

double _wtof(const char16_t* psz)
{
    const int nSavedErrno = errno;
    const double dValue = wcstod(psz, nullptr);
    errno = nSavedErrno;
    return dValue;
}
