#pragma once
// The command journal: one line in the global log, written by each command
// before it acts, so a refused command is journaled too. Text arguments
// may come from an operator or from the network, so their control
// characters are written as spaces and a line stays one line; the format's
// own text is written as it is.

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>

#include "platform/CString.h"

namespace kw::journal {

std::u16string CleanText(const char16_t* psz);

template <class T>
struct Arg {
    // What printf can take: a CString goes as its text pointer.
    static_assert(std::is_arithmetic_v<T> || std::is_pointer_v<T>);
    T value;
    explicit Arg(T v) : value(v) {}
    T Get() const { return value; }
};
template <>
struct Arg<const char16_t*> {
    bool bNull;
    std::u16string text;
    explicit Arg(const char16_t* p) : bNull(p == nullptr), text(p ? CleanText(p) : std::u16string()) {}
    const char16_t* Get() const { return bNull ? nullptr : text.c_str(); }
};
template <>
struct Arg<char16_t*> : Arg<const char16_t*> {
    explicit Arg(char16_t* p) : Arg<const char16_t*>(p) {}
};

void Write(const char16_t* pszFormat, ...);

} // namespace kw::journal

// A BOOL argument as "TRUE" or "FALSE"; any non-zero value is TRUE.
inline const char16_t* JournalBool(int b) { return b ? u"TRUE" : u"FALSE"; }
// A pointer for "0x%08X": its low 32 bits.
inline unsigned JournalPtr(const void* p) { return unsigned(reinterpret_cast<uintptr_t>(p) & 0xFFFFFFFFu); }

// Formats as printf does in the C locale and writes the line with flush.
template <class... Args>
void CptDrawJournal(const char16_t* pszFormat, Args... args)
{
    const std::tuple<kw::journal::Arg<Args>...> held{kw::journal::Arg<Args>(args)...};
    std::apply([&](const auto&... a) { kw::journal::Write(pszFormat, a.Get()...); }, held);
}
