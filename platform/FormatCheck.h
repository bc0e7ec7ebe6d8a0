#pragma once
// Compile-time check of an 8-bit format against its arguments, with the
// widths of the Windows C run-time that KwFormatVA follows: no prefix, l,
// h and I32 take a 32-bit integer, ll, I64, I, z, t, j and q a 64-bit one,
// %s a string of the format's own width and %S/%ls a UTF-16 one. The
// compiler's printf check knows the Linux widths instead (long is 64 bits
// there), so it would take a 64-bit value for %ld, which prints its low 32
// bits, and refuse the Windows prefixes.

#include <cstddef>
#include <string_view>
#include <type_traits>

namespace kw {

enum class EFormatArg { Int32, Int64, Double, LongDouble, Text8, Text16, Pointer, Null, Other };

template <class T>
constexpr EFormatArg FormatArgKind()
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, std::nullptr_t>) {
        return EFormatArg::Null;
    } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
        return sizeof(U) <= 4 ? EFormatArg::Int32 : sizeof(U) == 8 ? EFormatArg::Int64 : EFormatArg::Other;
    } else if constexpr (std::is_same_v<U, float> || std::is_same_v<U, double>) {
        return EFormatArg::Double;
    } else if constexpr (std::is_same_v<U, long double>) {
        return EFormatArg::LongDouble;
    } else if constexpr (std::is_pointer_v<U>) {
        using P = std::remove_cv_t<std::remove_pointer_t<U>>;
        if constexpr (std::is_same_v<P, char> || std::is_same_v<P, signed char> || std::is_same_v<P, unsigned char>)
            return EFormatArg::Text8;
        else if constexpr (std::is_same_v<P, char16_t>)
            return EFormatArg::Text16;
        else
            return EFormatArg::Pointer;
    } else {
        return EFormatArg::Other;
    }
}

namespace format_check {

// What one conversion takes. The parse follows CFormatter in Format.cpp
// step by step, so the check and the formatter never read a format apart.
struct CNeed {
    bool bInt32 = false, bInt64 = false, bDouble = false, bText8 = false, bText16 = false, bPointer = false;
};

constexpr bool Accepts(const CNeed& need, EFormatArg kind)
{
    switch (kind) {
    case EFormatArg::Int32: return need.bInt32;
    case EFormatArg::Int64: return need.bInt64;
    case EFormatArg::Double: return need.bDouble;
    case EFormatArg::Text8: return need.bText8 || need.bPointer;
    case EFormatArg::Text16: return need.bText16 || need.bPointer;
    case EFormatArg::Pointer: return need.bPointer;
    case EFormatArg::Null: return need.bText8 || need.bText16 || need.bPointer;
    default: return false;
    }
}

// Fills needs[] in argument order; false for a format the formatter would
// not read as intended (an unknown conversion, a lone % at the end, more
// conversions than nMax).
constexpr bool Parse(std::string_view f, CNeed* needs, size_t nMax, size_t& nCount)
{
    nCount = 0;
    auto push = [&](const CNeed& n) {
        if (nCount >= nMax) return false;
        needs[nCount++] = n;
        return true;
    };
    CNeed int32;
    int32.bInt32 = true;
    size_t i = 0;
    auto at = [&](size_t k) { return k < f.size() ? f[k] : '\0'; };
    while (i < f.size()) {
        if (f[i++] != '%') continue;
        if (at(i) == '%') { ++i; continue; }
        while (at(i) == '-' || at(i) == '+' || at(i) == ' ' || at(i) == '#' || at(i) == '0') ++i;
        if (at(i) == '*') {
            ++i;
            if (!push(int32)) return false;
        } else {
            while (at(i) >= '0' && at(i) <= '9') ++i;
        }
        if (at(i) == '.') {
            ++i;
            if (at(i) == '*') {
                ++i;
                if (!push(int32)) return false;
            } else {
                while (at(i) >= '0' && at(i) <= '9') ++i;
            }
        }
        bool b64 = false, bWide = false, bNarrow = false;
        switch (at(i)) {
        case 'h':
            ++i;
            if (at(i) == 'h') ++i;
            bNarrow = true;
            break;
        case 'l':
            ++i;
            if (at(i) == 'l') { ++i; b64 = true; }
            else bWide = true;
            break;
        case 'w': ++i; bWide = true; break;
        case 'L': ++i; break;
        case 'q': case 'j': case 'z': case 't': ++i; b64 = true; break;
        case 'I':
            if (at(i + 1) == '6' && at(i + 2) == '4') { i += 3; b64 = true; }
            else if (at(i + 1) == '3' && at(i + 2) == '2') { i += 3; }
            else { ++i; b64 = true; }
            break;
        default: break;
        }
        CNeed need;
        switch (at(i)) {
        case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
            (b64 ? need.bInt64 : need.bInt32) = true;
            break;
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
            need.bDouble = true;
            break;
        case 'c': case 'C':
            need.bInt32 = true;
            break;
        case 's':
            (bWide ? need.bText16 : need.bText8) = true;
            break;
        case 'S':
            (bNarrow ? need.bText8 : need.bText16) = true;
            break;
        case 'p': case 'n':
            need.bPointer = true;
            break;
        default:
            return false;
        }
        ++i;
        if (!push(need)) return false;
    }
    return true;
}

} // namespace format_check

// True when the arguments suit the 8-bit format, one for one.
template <class... Args>
constexpr bool FormatArgsFit(std::string_view f)
{
    constexpr EFormatArg kinds[] = {FormatArgKind<Args>()..., EFormatArg::Other};
    format_check::CNeed needs[sizeof...(Args) + 1] {};
    size_t nCount = 0;
    if (!format_check::Parse(f, needs, sizeof...(Args) + 1, nCount) || nCount != sizeof...(Args)) return false;
    for (size_t k = 0; k < nCount; ++k)
        if (!format_check::Accepts(needs[k], kinds[k])) return false;
    return true;
}

// Reached only when a format does not fit its arguments, which makes the
// call no constant expression: the compiler names this function.
void FormatArgumentsDoNotFitTheFormat();

// A format literal checked against the argument types of the call.
template <class... Args>
class CFormatStringA {
public:
    consteval CFormatStringA(const char* psz) : m_psz(psz)
    {
        if (!FormatArgsFit<Args...>(std::string_view(psz))) FormatArgumentsDoNotFitTheFormat();
    }
    const char* Get() const { return m_psz; }

private:
    const char* m_psz;
};

template <class... Args>
using FormatStringA = CFormatStringA<std::type_identity_t<Args>...>;

} // namespace kw
