/*
 * Reads numbers from UTF-16 text by hand for integers and through strtod_l for floating point. The
 * _wtoi pair uses ReadInteger, which saturates without touching errno. The wcsto functions for
 * integers share ScanInteger, which gathers a sign and a 64-bit magnitude; each caller then
 * applies its own range, errno and end pointer. wcstod copies the candidate characters to a narrow
 * string, and _wtof wraps it to hide errno changes.
 */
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
        // Tests before multiplying, so the signed arithmetic cannot overflow. For int at
        // -214748364, digit 8 gives the limit (-2147483640) / 10 = -214748364 and passes, reaching
        // -2147483648; digit 9 gives -214748363 and is refused.
        if (bOverflow || nValue < (kMin + nDigit) / 10) {
            bOverflow = true;
            continue;
        }
        nValue = nValue * 10 - nDigit;
    }
    if (bOverflow) return bNegative ? kMin : std::numeric_limits<T>::max();
    if (bNegative) return nValue;
    // The lowest value has no positive counterpart, so an unsigned-looking "2147483648" read as
    // int arrives here unflagged and becomes 2147483647.
    return nValue == kMin ? std::numeric_limits<T>::max() : static_cast<T>(-nValue);
}

int DigitValue(char16_t ch)
{
    if (ch >= u'0' && ch <= u'9') return ch - u'0';
    if (ch >= u'a' && ch <= u'z') return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'Z') return ch - u'A' + 10;
    // Larger than the highest base, 36, so any other character, the terminator included, ends a
    // digit loop.
    return 99;
}

// The digits of an integer after white space and an optional sign, in
// base 2 to 36 or 0 (a "0x" prefix means 16, a leading "0" means 8); the
// magnitude saturates at UINT64_MAX.
struct CScannedInteger {
    uint64_t nMagnitude = 0;
    bool bNegative = false;
    bool bOverflow = false;
    const char16_t* pEnd = nullptr;   // null when no digit was read
};

CScannedInteger ScanInteger(const char16_t* psz, int nBase)
{
    CScannedInteger r;
    if (psz == nullptr || nBase < 0 || nBase == 1 || nBase > 36) return r;
    const char16_t* p = SkipSpace(psz);
    if (*p == u'+' || *p == u'-') r.bNegative = *p++ == u'-';
    // A "0x" only counts as a prefix when a hexadecimal digit follows it;
    // otherwise the "0" alone is the number.
    const bool bHexPrefix = p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && DigitValue(p[2]) < 16;
    // In base 0, "0x1F" is read as hexadecimal, while "0xg" falls to base 8, reads the "0" and
    // ends at the "x".
    if (nBase == 0) nBase = bHexPrefix ? 16 : (p[0] == u'0' ? 8 : 10);
    if (nBase == 16 && bHexPrefix) p += 2;
    constexpr uint64_t nMax = std::numeric_limits<uint64_t>::max();
    const char16_t* pDigits = p;
    for (int nDigit; (nDigit = DigitValue(*p)) < nBase; ++p) {
        const auto nBase64 = static_cast<uint64_t>(nBase);
        if (r.bOverflow || r.nMagnitude > (nMax - static_cast<uint64_t>(nDigit)) / nBase64) {
            r.bOverflow = true;
            // Keeps consuming digits after an overflow, because the end pointer must land behind
            // the whole number.
            continue;
        }
        r.nMagnitude = r.nMagnitude * nBase64 + static_cast<uint64_t>(nDigit);
    }
    if (p != pDigits) r.pEnd = p;
    return r;
}

template <typename T>
T ReadUnsigned(const char16_t* psz, char16_t** ppEnd, int nBase)
{
    // Set first, so that every return without digits leaves the caller at the start of the text,
    // before any white space or sign.
    if (ppEnd) *ppEnd = const_cast<char16_t*>(psz);
    const CScannedInteger r = ScanInteger(psz, nBase);
    if (r.pEnd == nullptr) return 0;
    if (ppEnd) *ppEnd = const_cast<char16_t*>(r.pEnd);
    constexpr T nMax = std::numeric_limits<T>::max();
    if (r.bOverflow || r.nMagnitude > nMax) {
        errno = ERANGE;
        return nMax;
    }
    const auto nValue = static_cast<T>(r.nMagnitude);
    // Wraps modulo the type's width: "-1" gives 4294967295 in 32 bits. The range check above looks
    // at the magnitude alone.
    return r.bNegative ? static_cast<T>(T(0) - nValue) : nValue;
}

locale_t CLocale()
{
    // Made once, on first use, and kept for the life of the process.
    static const locale_t s_locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return s_locale;
}

} // namespace

int _wtoi(const char16_t* psz) { return ReadInteger<int>(psz); }

int64_t _wtoi64(const char16_t* psz) { return ReadInteger<int64_t>(psz); }

uint32_t wcstoul(const char16_t* psz, char16_t** ppEnd, int nBase)
{
    return ReadUnsigned<uint32_t>(psz, ppEnd, nBase);
}

uint64_t _wcstoui64(const char16_t* psz, char16_t** ppEnd, int nBase)
{
    return ReadUnsigned<uint64_t>(psz, ppEnd, nBase);
}

int32_t wcstol(const char16_t* psz, char16_t** ppEnd, int nBase)
{
    if (ppEnd) *ppEnd = const_cast<char16_t*>(psz);
    const CScannedInteger r = ScanInteger(psz, nBase);
    if (r.pEnd == nullptr) return 0;
    if (ppEnd) *ppEnd = const_cast<char16_t*>(r.pEnd);
    // The negative range is one larger than the positive one.
    constexpr uint64_t nPositiveMax = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    // "-2147483648" is therefore accepted, whereas "2147483648" is a range error.
    if (r.bOverflow || r.nMagnitude > nPositiveMax + (r.bNegative ? 1 : 0)) {
        errno = ERANGE;
        return r.bNegative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    }
    // Negated in 64 bits, since a magnitude of 2147483648 does not fit an int32_t.
    return r.bNegative ? static_cast<int32_t>(-static_cast<int64_t>(r.nMagnitude)) : static_cast<int32_t>(r.nMagnitude);
}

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
    // Letters are let through for exponents, hexadecimal digits, "inf" and "nan"; strtod_l decides
    // how much of the copy really is a number.
    for (const char16_t* p = pStart; *p < 0x80 && *p != 0; ++p) {
        const char ch = static_cast<char>(*p);
        const bool bPart = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                           ch == '+' || ch == '-' || ch == '.';
        if (!bPart) break;
        strNumber += ch;
    }
    const int nSavedErrno = errno;
    // strtod_l reports a range error only through errno, so it is cleared first and the caller's
    // value put back if none occurred.
    errno = 0;
    char* pEnd = nullptr;
    const double dValue = ::strtod_l(strNumber.c_str(), &pEnd, CLocale());
    const bool bRange = errno == ERANGE;
    errno = bRange ? ERANGE : nSavedErrno;
    const size_t nUsed = static_cast<size_t>(pEnd - strNumber.c_str());
    // Each narrow character stands for one UTF-16 unit, so the count used is also the offset from
    // pStart. With nothing used, the skipped white space is given back too.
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
