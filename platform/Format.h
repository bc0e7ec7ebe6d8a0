#pragma once
// printf-style formatting as the Windows C run-time does it, for UTF-16 and
// for 8-bit format strings: %d %i %u %x %X %o %c %s %S %ls %hs %f %e %g %p
// %%, flags - 0 + space #, width and precision (also *), length prefixes
// h l ll I64. %s takes a string of the format's own width and %S the other
// width; numbers are always written in the "C" locale. "l" is 32 bits wide
// as on Windows; use ll or I64 for 64-bit values. 8-bit text in a UTF-16
// format is read as UTF-8 when it is valid UTF-8, else as CP932; UTF-16
// text in an 8-bit format comes out as UTF-8. %p gives 16 upper-case hex
// digits, and %n writes nothing (its argument is skipped).

#include <cstdarg>
#include <string>

std::u16string KwFormatV(const char16_t* pszFormat, va_list args);
std::string KwFormatVA(const char* pszFormat, va_list args);
std::u16string KwFormat(const char16_t* pszFormat, ...);
std::string KwFormatA(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
