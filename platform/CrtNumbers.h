#pragma once
// The C run-time's wide number readers, always in the "C" locale whatever
// the environment says: the decimal point is ".", and the white space
// skipped before a number is the C locale's (blank, tab, LF, VT, FF, CR).
// A null text reads as no number.

// <cwchar> and <string> come first so that the standard library's own
// references to ::wcstod see only the C library's wide-character form.
#include <cstdint>
#include <cwchar>
#include <string>

// Leading white space, an optional sign and decimal digits; 0 when there
// are none; held at the type's lowest or highest value when the digits
// would overflow it.
int _wtoi(const char16_t* psz);
int64_t _wtoi64(const char16_t* psz);

// Unsigned conversion in base 2 to 36, or base 0 (a "0x" prefix means 16,
// a leading "0" means 8, else 10); in base 16 a "0x" or "0X" prefix is
// allowed. Leading white space and a sign are taken; a "-" negates the
// result in the type's width. A value that does not fit gives the type's
// highest value and sets errno to ERANGE. *ppEnd (when given) receives the
// first character not used, or psz itself when no digit was read.
// wcstoul is 32 bits wide, as the Windows "unsigned long" is.
uint32_t wcstoul(const char16_t* psz, char16_t** ppEnd, int nBase);
uint64_t _wcstoui64(const char16_t* psz, char16_t** ppEnd, int nBase);

// Signed conversion with the same prefixes, white space and bases; 32 bits
// wide, as the Windows "long" is. A value beyond the range gives
// INT32_MIN or INT32_MAX and sets errno to ERANGE.
int32_t wcstol(const char16_t* psz, char16_t** ppEnd, int nBase);

// A decimal or hexadecimal floating-point number, "inf" or "nan" after
// white space; 0.0 when there is none.
double _wtof(const char16_t* psz);

// As _wtof, and *ppEnd (when given) receives the first character not
// used, or psz itself when no number was read. A value out of range gives
// HUGE_VAL (signed) or a denormal or zero and sets errno to ERANGE;
// otherwise errno is left as it was.
double wcstod(const char16_t* psz, char16_t** ppEnd);
