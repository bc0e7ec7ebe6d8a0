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

#include "platform/FormatCheck.h"

std::u16string KwFormatV(const char16_t* pszFormat, va_list args);
std::string KwFormatVA(const char* pszFormat, va_list args);
std::u16string KwFormat(const char16_t* pszFormat, ...);

// The common body of KwFormatA and CStringA::Format, whose formats are
// checked where they are written; a format made at run time comes here or
// to KwFormatVA unchecked.
std::string KwFormatArgsA(const char* pszFormat, ...);

// The format must be a literal whose conversions fit the arguments with the
// Windows widths (FormatCheck.h); a mismatch does not compile.
template <class... Args>
std::string KwFormatA(kw::FormatStringA<Args...> format, Args... args)
{
    return KwFormatArgsA(format.Get(), args...);
}
