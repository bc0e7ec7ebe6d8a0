#pragma once
// Code-page conversions over iconv. "ANSI" text of the system is code page
// 932 (Shift_JIS with the Windows extensions).

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

constexpr UINT CP_ACP = 0;      // the system's ANSI code page: 932
constexpr UINT CP_932 = 932;
constexpr UINT CP_UTF8 = 65001;
constexpr UINT CP_UTF16LE = 1200;

namespace kw {

// Invalid input: with bStrict false each bad sequence becomes U+FFFD (or
// "?" towards CP932) and the call succeeds; with bStrict true the call
// fails, *pbOk is set false and the result holds what converted before it.
std::u16string Utf8ToUtf16(std::string_view s, bool bStrict = false, bool* pbOk = nullptr);
std::string Utf16ToUtf8(std::u16string_view s, bool bStrict = false, bool* pbOk = nullptr);
std::u16string Cp932ToUtf16(std::string_view s, bool bStrict = false, bool* pbOk = nullptr);
std::string Utf16ToCp932(std::u16string_view s, bool bStrict = false, bool* pbOk = nullptr);
std::u16string ToUtf16(UINT nCodePage, std::string_view s, bool bStrict = false, bool* pbOk = nullptr);
std::string FromUtf16(UINT nCodePage, std::u16string_view s, bool bStrict = false, bool* pbOk = nullptr);

// True for the first byte of a CP932 double-byte character.
bool IsCp932LeadByte(unsigned char b);

// Writes s as CP932 into a fixed-size field of cbField bytes, NUL-filled
// after the text. At most cbField - 1 bytes of text go in, and a
// double-byte character that would not fit whole is left out, never split.
// Returns the number of text bytes written.
size_t Utf16ToCp932Field(std::u16string_view s, char* pField, size_t cbField);

// Reads a fixed-size CP932 field: stops at the first NUL or the field end.
std::u16string Cp932FieldToUtf16(const char* pField, size_t cbField);

// UTF-16LE bytes <-> UTF-16 units, independent of the host's byte order.
std::u16string Utf16LeBytesToUnits(std::string_view bytes);
std::string Utf16UnitsToLeBytes(std::u16string_view units);

} // namespace kw
